// The real open dialog of the editor: "*.DAT" lists the station's files in
// whatever case they are spelt (ini.dat among them), and cancelling gives
// no file.
#include "platform/FileChooser.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace rufana;

namespace {

// The files the dialog's list offers to be chosen.
QStringList offered(QFileDialog* dialog)
{
    QStringList names;
    auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!list || !list->model())
        return names;
    const QAbstractItemModel* model = list->model();
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        const QString name = index.data().toString();
        // ".." is the way up, no file.
        if (name != QStringLiteral("..") && (model->flags(index) & Qt::ItemIsEnabled))
            names << name;
    }
    names.sort();
    return names;
}

QFileDialog* openDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// However a check in the dialog's handler ends, the dialog is closed, so a
// failing check fails the test instead of leaving it waiting.
void rejectLater(QObject* context)
{
    QTimer::singleShot(10000, context, [] {
        if (QFileDialog* dialog = openDialog())
            dialog->reject();
    });
}

} // namespace

class TestFileChooser : public QObject
{
    Q_OBJECT
private slots:
    void patternIgnoresCase();
    void cancelGivesNoFile();
};

void TestFileChooser::patternIgnoresCase()
{
    QTemporaryDir dir;
    for (const char* name : {"ini.dat", "FEUER.DAT", "Tor.Dat", "notizen.txt"})
        QVERIFY(test::writeAll(dir.filePath(name), "x\r\n"));
    QStringList listed;
    rejectLater(this);
    QTimer::singleShot(0, this, [&] {
        QFileDialog* dialog = openDialog();
        QVERIFY(dialog);
        // The list is filled by the dialog's file-system model on its own
        // thread.
        QTRY_COMPARE(offered(dialog).join(","), QString("FEUER.DAT,Tor.Dat,ini.dat"));
        listed = offered(dialog);
        // Typed as the operator would.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("ini.dat"));
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    DialogFileChooser chooser;
    const QString chosen = chooser.chooseExistingFile(
        {QStringLiteral("Datei zum Anpassen auswählen"), dir.path(), QStringLiteral("*.DAT")});
    QCOMPARE(listed, QStringList({"FEUER.DAT", "Tor.Dat", "ini.dat"}));
    QCOMPARE(chosen, dir.filePath("ini.dat"));
}

void TestFileChooser::cancelGivesNoFile()
{
    QTemporaryDir dir;
    rejectLater(this);
    QTimer::singleShot(0, this, [] {
        if (QFileDialog* dialog = openDialog())
            dialog->reject();
    });
    DialogFileChooser chooser;
    QVERIFY(
        chooser.chooseExistingFile({QStringLiteral("Titel"), dir.path(), QStringLiteral("*.DAT")})
            .isEmpty());
}

QTEST_MAIN(TestFileChooser)
#include "tst_filechooser.moc"

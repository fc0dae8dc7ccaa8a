// The real message boxes: a message holds nothing up while the event loop
// runs (the station's timers go on), a question waits for its answer.
#include "platform/Prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace rufana;

namespace {

QList<QMessageBox*> openBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes.append(box);
    return boxes;
}

// Answers whatever modal box is up with the button of the given role, so a
// box that should not have been modal cannot hang the test.
void answerModalLater(int ms, QMessageBox::StandardButton button, bool* sawModal = nullptr)
{
    QTimer::singleShot(ms, [button, sawModal] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (sawModal)
                *sawModal = true;
            box->button(button)->click();
        }
    });
}

} // namespace

class TestPrompter : public QObject
{
    Q_OBJECT
private slots:
    void messageBeforeTheEventLoopWaits();
    void messageInTheEventLoopHoldsNothingUp();
    void questionWaitsForItsAnswer();
    void messageOpenAtTheEndIsWaitedFor();
};

void TestPrompter::messageBeforeTheEventLoopWaits()
{
    // No event loop runs yet (a start-up that fails): the message must be
    // read before the program goes on, or it would vanish with it.
    MessageBoxPrompter real;
    Prompter& prompter = real;
    bool sawModal = false;
    answerModalLater(50, QMessageBox::Ok, &sawModal);
    QCOMPARE(prompter.ask("Kein Anschluß", QString(), Prompter::Buttons::Ok), Prompter::Answer::Ok);
    QVERIFY(sawModal);
    QTRY_VERIFY(openBoxes().isEmpty());
}

void TestPrompter::messageInTheEventLoopHoldsNothingUp()
{
    MessageBoxPrompter real;
    Prompter& prompter = real;
    QEventLoop loop;
    bool returned = false;
    int ticksWhileShown = 0;
    QTimer station;
    station.setInterval(5);
    connect(&station, &QTimer::timeout, [&] { ++ticksWhileShown; });
    QTimer::singleShot(0, [&] {
        QCOMPARE(prompter.ask("Fernauftrag abgewiesen\rAuftrag: $R1t", "Rufana Hinweis",
                              Prompter::Buttons::Ok),
                 Prompter::Answer::Ok);
        returned = true;
        station.start();
    });
    // Should the box block after all, it is answered after a while (and is
    // then no longer open below) instead of hanging the test.
    answerModalLater(3000, QMessageBox::Ok);
    QTimer check;
    check.setInterval(5);
    connect(&check, &QTimer::timeout, [&] {
        if (ticksWhileShown >= 3)
            loop.quit();
    });
    check.start();
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(returned);
    QVERIFY(ticksWhileShown >= 3);
    const QList<QMessageBox*> boxes = openBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0]->text(), QString("Fernauftrag abgewiesen\nAuftrag: $R1t"));
    QCOMPARE(boxes[0]->windowTitle(), QString("Rufana Hinweis"));
    QVERIFY(!boxes[0]->isModal());
    // Closing it is not closing the program's last window.
    QVERIFY(!boxes[0]->testAttribute(Qt::WA_QuitOnClose));
    boxes[0]->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(openBoxes().isEmpty());
}

void TestPrompter::questionWaitsForItsAnswer()
{
    MessageBoxPrompter real;
    Prompter& prompter = real;
    QEventLoop loop;
    Prompter::Answer answer = Prompter::Answer::Ok;
    bool sawModal = false;
    QTimer::singleShot(0, [&] {
        answerModalLater(50, QMessageBox::No, &sawModal);
        answer = prompter.ask("Programm beenden?", "INFO", Prompter::Buttons::YesNo);
        loop.quit();
    });
    loop.exec();
    QVERIFY(sawModal);
    QCOMPARE(answer, Prompter::Answer::No);
}

void TestPrompter::messageOpenAtTheEndIsWaitedFor()
{
    bool sawModal = false;
    {
        MessageBoxPrompter real;
        Prompter& prompter = real;
        QEventLoop loop;
        QTimer::singleShot(0, [&] {
            prompter.inform("Die Einstellungen konnten nicht gespeichert werden", "Rufana Hinweis");
            loop.quit();
        });
        loop.exec();
        QCOMPARE(openBoxes().size(), 1);
        // The program ends: the last message is read before it goes.
        answerModalLater(50, QMessageBox::Ok, &sawModal);
    }
    QVERIFY(sawModal);
    QTRY_VERIFY(openBoxes().isEmpty());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestPrompter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_prompter.moc"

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

// Answers a box shown modally while it lives (a message that should not
// have been modal), and says that it saw one; so such a box cannot hang the
// test, and its timer cannot reach into the next test.
class ModalGuard
{
public:
    explicit ModalGuard(bool* sawModal)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [sawModal] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *sawModal = true;
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

} // namespace

class TestPrompter : public QObject
{
    Q_OBJECT
private slots:
    void messageBeforeTheEventLoopHoldsNothingUp();
    void messageInTheEventLoopHoldsNothingUp();
    void questionWaitsForItsAnswer();
    void messageOpenAtTheEndIsClosedNotWaitedFor_data();
    void messageOpenAtTheEndIsClosedNotWaitedFor();
};

void TestPrompter::messageBeforeTheEventLoopHoldsNothingUp()
{
    // No event loop runs yet (the start-up reads ini.dat): a station
    // restarted unattended must go on to log in and read remote requests.
    MessageBoxPrompter real;
    Prompter& prompter = real;
    bool sawModal = false;
    ModalGuard guard(&sawModal);
    QCOMPARE(prompter.ask("Fehlende Zeilen: 20, 33", "Rufana Hinweis", Prompter::Buttons::Ok),
             Prompter::Answer::Ok);
    QVERIFY(!sawModal);
    const QList<QMessageBox*> boxes = openBoxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(!boxes[0]->isModal());
    QCOMPARE(boxes[0]->text(), QString("Fehlende Zeilen: 20, 33"));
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

void TestPrompter::messageOpenAtTheEndIsClosedNotWaitedFor_data()
{
    QTest::addColumn<bool>("endsWithPrompter");
    // The station's end takes them; a prompter that goes with messages still
    // open (a start that failed) closes them too.
    QTest::addRow("closeOpenMessages") << false;
    QTest::addRow("prompter destroyed") << true;
}

void TestPrompter::messageOpenAtTheEndIsClosedNotWaitedFor()
{
    QFETCH(bool, endsWithPrompter);
    bool sawModal = false;
    QList<Prompter::Message> closed;
    {
        // Would answer a box shown modally at the end; none may be. It lives
        // longer than the prompter.
        ModalGuard guard(&sawModal);
        MessageBoxPrompter real;
        Prompter& prompter = real;
        QEventLoop loop;
        QTimer::singleShot(0, [&] {
            prompter.inform("Keine Sound-Ausgabe:\rkein Tonserver", "Rufana Hinweis");
            prompter.inform("Fernauftrag abgewiesen", "Rufana Hinweis");
            loop.quit();
        });
        loop.exec();
        QCOMPARE(openBoxes().size(), 2);
        // The operator read the second one.
        for (QMessageBox* box : openBoxes())
            if (box->text().startsWith("Fernauftrag"))
                box->button(QMessageBox::Ok)->click();
        QTRY_COMPARE(openBoxes().size(), 1);
        if (!endsWithPrompter)
            closed = prompter.closeOpenMessages();
    }
    QVERIFY(!sawModal);
    QVERIFY(openBoxes().isEmpty());
    if (!endsWithPrompter) {
        QCOMPARE(closed.size(), 1);
        QCOMPARE(Prompter::asLogText(closed[0]),
                 QString("Rufana Hinweis: Keine Sound-Ausgabe: kein Tonserver"));
    }
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestPrompter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_prompter.moc"

// The private modal run of the settings dialogs: what ends it, what does not, and a window
// deleted during its own run.
#include "vistrel/widgets/ModalRun.h"

#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// A window that holds its run as the dialogs do.
class RunningWindow : public QWidget
{
public:
    ModalRun run{this};
};

}  // namespace

class TestModalRun : public QObject
{
    Q_OBJECT

private slots:
    void endEndsTheRun()
    {
        RunningWindow window;
        QVERIFY(!window.run.isRunning());
        bool runningInside = false;
        QTimer::singleShot(0, &window, [&] {
            runningInside = window.run.isRunning();
            window.run.end();
        });
        QVERIFY(window.run.exec());
        QVERIFY(runningInside);
        QVERIFY(!window.run.isRunning());
        // Ending without a run changes nothing, and the window can run again.
        window.run.end();
        QTimer::singleShot(0, &window, [&] { window.run.end(); });
        QVERIFY(window.run.exec());
    }

    void hidingDoesNotEndTheRun()
    {
        RunningWindow window;
        window.show();
        bool stillRunning = false;
        QTimer::singleShot(0, &window, [&] { window.hide(); });
        QTimer::singleShot(50, &window, [&] {
            stillRunning = window.run.isRunning();
            window.run.end();
        });
        QVERIFY(window.run.exec());
        QVERIFY(stillRunning);
    }

    void aSecondExecReturnsAtOnce()
    {
        RunningWindow window;
        bool innerReturned = false;
        bool outerStillRunning = false;
        QTimer::singleShot(0, &window, [&] {
            innerReturned = window.run.exec();
            outerStillRunning = window.run.isRunning();
            window.run.end();
        });
        QVERIFY(window.run.exec());
        QVERIFY(innerReturned);
        QVERIFY(outerStillRunning);
    }

    // A hidden window deleted during its run: the run ends and exec says the window is gone.
    void deletingTheWindowEndsItsRun()
    {
        auto* window = new RunningWindow;
        window->show();
        QTimer::singleShot(0, [window] {
            window->hide();
            delete window;
        });
        QVERIFY(!window->run.exec());
    }
};

QTEST_MAIN(TestModalRun)
#include "tst_modalrun.moc"

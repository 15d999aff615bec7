#include "download/StoppableWork.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <optional>

using namespace vexa::pc;

// Work stopped the way a thread's event loops are: by quit() on the thread that waits for it.
class TestStoppableWork : public QObject
{
    Q_OBJECT

private slots:
    void resultOfWorkThatEnds_data()
    {
        QTest::addColumn<bool>("result");
        QTest::newRow("true") << true;
        QTest::newRow("false") << false;
    }

    void resultOfWorkThatEnds()
    {
        QFETCH(bool, result);
        std::optional<bool> got;
        const std::unique_ptr<QThread> waiter(QThread::create([&] {
            got = StoppableWork::run(
                [result](const std::atomic<bool>& stop) { return result && !stop; });
        }));
        waiter->start();
        QVERIFY(waiter->wait(30000));
        QCOMPARE(got, std::optional<bool>(result));
    }

    // quit() of the waiting thread while the work runs: the work is told to stop and waited
    // for, and the wait reports no result.
    void quitStopsTheWork()
    {
        std::atomic<bool> started{false};
        std::atomic<bool> sawStop{false};
        std::optional<bool> got = true;
        const std::unique_ptr<QThread> waiter(QThread::create([&] {
            got = StoppableWork::run([&](const std::atomic<bool>& stop) {
                started = true;
                while (!stop)
                    QThread::yieldCurrentThread();
                sawStop = true;
                return true;
            });
        }));
        waiter->start();
        QTRY_VERIFY(started);
        waiter->quit();
        QVERIFY(waiter->wait(30000));
        QVERIFY(sawStop);
        QCOMPARE(got, std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestStoppableWork)
#include "tst_stoppablework.moc"

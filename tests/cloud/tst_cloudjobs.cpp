// The cloud jobs' own pool, a host name that does not resolve, and the application's exit,
// against the fake cloud. Every cloud wait is ten minutes here: a job that ends or a call that
// returns did so because of the behaviour under test, not because a time-out came first.
#include "cloud/CloudJobs.h"
#include "cloud/CloudTimings.h"
#include "cloud/PushToServer.h"
#include "cloud/QueryFromServer.h"
#include "cloud/StatisticsServer.h"
#include "comm/GlobalParams.h"

#include "tests/cloud/CloudTestEnvironment.h"
#include "tests/cloud/FakeCloud.h"
#include "tests/cloud/QueryReceiver.h"
#include "tests/package/LogCapture.h"

#include <QImage>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace vexa::pc;
using test::FakeCloud;

namespace {

constexpr int kForeverMs = 10 * 60 * 1000;
constexpr int kJobEndMs = 60000;
constexpr int kBlockedJobs = 4;  // one more than the pool runs at once

PushToServer* devNumReport(int number)
{
    return new PushToServer({{"devnum", number}}, PushToServer::PushDevNum);
}

}  // namespace

class TestCloudJobs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::setUpCloudTestEnvironment();
        CloudTimings::setForTesting(kForeverMs, kForeverMs, kForeverMs);
        m_cloud = std::make_unique<FakeCloud>(QStringList{"--fault", "report-silent"});
        QVERIFY(m_cloud->isUp());
        m_cloud->becomeTheCloud();
    }

    // Ends the query at once instead of after the connecting time-out.
    void hostThatDoesNotResolve()
    {
        GlobalParams::get().fw_query_url =
            QStringLiteral("http://firmware.kalven.invalid:10010/firmware/dev_query/");
        test::QueryReceiver receiver;
        test::LogCapture log;
        CloudJobs::start(new QueryFromServer({{"product", "Kalven_vuro_pc"}},
                                             QueryFromServer::QueryPcSoftware, &receiver,
                                             QSharedPointer<QString>::create("onInfoFromServer")));
        QVERIFY(CloudJobs::waitForDone(kJobEndMs));
        QTRY_COMPARE(receiver.results, QList<QJsonObject>{QJsonObject()});
        QCOMPARE(log.messages(QtWarningMsg), QStringList{"Connecting timeout"});
        QVERIFY(log.messages(QtDebugMsg).contains("Host not found: firmware.kalven.invalid"));
        m_cloud->becomeTheCloud();
    }

    // Reports that wait on a silent server fill the cloud jobs' pool, never the process-wide
    // one, where Qt scales and converts the window's pictures while the window waits.
    void blockedReportsLeaveTheProcessPoolFree()
    {
        for (int i = 0; i < kBlockedJobs; ++i)
            CloudJobs::start(devNumReport(i));
        QTRY_COMPARE(m_cloud->requests().size(), kBlockedJobs - 1);
        QCOMPARE(CloudJobs::activeThreadCount(), kBlockedJobs - 1);

        std::atomic<bool> ran{false};
        QThreadPool::globalInstance()->start([&ran] { ran = true; });
        QTRY_VERIFY(ran);
        // What the direction pad does: a smooth scaling large enough to be cut into pieces
        // for the process-wide pool.
        QImage picture(1024, 1024, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QCOMPARE(picture.scaled(180, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation).size(),
                 QSize(180, 180));
        QVERIFY(QThreadPool::globalInstance()->waitForDone(kJobEndMs));
    }

    // Closing the application: the reports still blocked from the case above are dropped,
    // running or queued, each logged, and so is a report asked for afterwards. Runs last: the
    // jobs stay shut down.
    void closingDropsWhatCannotBeSent()
    {
        QCOMPARE(CloudJobs::activeThreadCount(), kBlockedJobs - 1);
        test::LogCapture log;
        CloudJobs::shutDown();
        QCOMPARE(CloudJobs::activeThreadCount(), 0);
        const QStringList infos = log.messages(QtInfoMsg);
        QCOMPARE(
            infos.filter("Cloud exchange dropped, the application is closing: http://127.0.0.1:")
                .size(),
            kBlockedJobs - 1);
        QCOMPARE(infos.filter("Cloud job dropped: the application is closing").size(), 1);
        QVERIFY(CloudJobs::stopping());

        CloudJobs::start(devNumReport(99));
        QVERIFY(CloudJobs::waitForDone(kJobEndMs));
        QCOMPARE(log.messages(QtInfoMsg).filter("Cloud job dropped").size(), 2);
        QCOMPARE(m_cloud->requests().size(), kBlockedJobs - 1);
    }

private:
    std::unique_ptr<FakeCloud> m_cloud;
};

QTEST_GUILESS_MAIN(TestCloudJobs)
#include "tst_cloudjobs.moc"

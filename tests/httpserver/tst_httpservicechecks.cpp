// The package checks of the local HTTP service under cameras that ask much or leave early,
// with Python's sockets and http.client as the cameras: checks of requests that went are not
// run, one camera waits for no more than its share of the checks' thread, and a twin that
// cannot be made is not tried again for the same package.
#include "tests/httpserver/ServiceRig.h"
#include "tests/package/FileSizeLimit.h"
#include "tests/package/LogCapture.h"

#include "comm/GlobalParams.h"
#include "httpserver/PackageChecks.h"
#include "httpserver/ServiceLimits.h"
#include "httpserver/VerifiedPackages.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>
#include <QSemaphore>
#include <QtTest>

#include <memory>

using namespace vexa::pc;
using namespace vexa::pc::test;

namespace {

const QString kProduct = QStringLiteral("product=Kalven_vuro_2P&branch=XB_E&platform=SSC339G");
constexpr int kChecksPerPeer = 4;

QString downloadPath(const QString& version, int cmd = 1)
{
    return QStringLiteral("/download?cmd=%1&%2&version=%3&status=release")
        .arg(cmd)
        .arg(kProduct, version);
}

QString queryPath(int cmd = 1)
{
    return QStringLiteral("/query?cmd=%1&%2&status=release").arg(cmd).arg(kProduct);
}

QJsonArray statusesOf(const QJsonObject& collected)
{
    return collected.value(QStringLiteral("statuses")).toArray();
}

int twinsAttempted(const LogCapture& log)
{
    int attempts = 0;
    for (const QString& message : log.messages(QtCriticalMsg))
        attempts += message.contains(QStringLiteral("Generate package failed")) ? 1 : 0;
    return attempts;
}

}  // namespace

class TestHttpServiceChecks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void checksOfClosedRequestsAreNotRun();
    void aCameraWaitsForNoMoreThanItsShare();
    void twinThatCannotBeMadeIsTriedOncePerPackage_data();
    void twinThatCannotBeMadeIsTriedOncePerPackage();

private:
    // Holds the checks' thread with a piece of work of its own until release().
    void occupyChecks();
    void release();
    void store(const QString& version);

    std::unique_ptr<ServiceThread> m_service;
    std::unique_ptr<CameraPeer> m_peer;
    QString m_otherCamera;  // the pool address of a second camera
    QSemaphore m_released;
    std::unique_ptr<QObject> m_occupier;  // the occupying work's request, on the service thread
};

void TestHttpServiceChecks::initTestCase()
{
    setUpServiceEnvironment();
    m_otherCamera = GlobalParams::get().applyForAnIpAddr("camera-uuid-2", true);
    QVERIFY(!m_otherCamera.isEmpty() && m_otherCamera != kCameraAddress);
    ServiceLimits limits;
    limits.checksPerPeer = kChecksPerPeer;
    ServiceLimits::set(limits);
    m_service = std::make_unique<ServiceThread>(freePort());
    QVERIFY(m_service->waitListening());
    m_peer = std::make_unique<CameraPeer>(m_service->port());
}

void TestHttpServiceChecks::init()
{
    Store::clear();
}

void TestHttpServiceChecks::cleanup()
{
    release();
}

void TestHttpServiceChecks::cleanupTestCase()
{
    m_peer.reset();
    m_service.reset();
    ServiceLimits::reset();
}

void TestHttpServiceChecks::occupyChecks()
{
    QSemaphore started;
    m_service->onServiceThread([this, &started] {
        m_occupier = std::make_unique<QObject>();
        PackageChecks::run(m_occupier.get(), QStringLiteral("test"),
                           [this, &started](const std::atomic<bool>& stop) {
                               started.release();
                               while (!stop && !m_released.tryAcquire(1, 10)) {
                               }
                               return PackageChecks::Answer();
                           });
    });
    QVERIFY(started.tryAcquire(1, 60000));
}

void TestHttpServiceChecks::release()
{
    if (!m_occupier)
        return;
    m_released.release();
    QTRY_COMPARE_WITH_TIMEOUT(m_released.available(), 0, 60000);
    m_service->onServiceThread([this] { m_occupier.reset(); });
}

void TestHttpServiceChecks::store(const QString& version)
{
    QVERIFY(!Store::put(Store::nameOf(version, "release"), Store::package(version)).isEmpty());
}

// Requests of one camera that closed their connections while their checks waited: the checks
// are dropped unrun, and another camera's query is answered after the check that was running.
void TestHttpServiceChecks::checksOfClosedRequestsAreNotRun()
{
    const QStringList versions{"1.0.0.1", "1.0.0.2", "1.0.0.3", "1.0.0.4"};
    for (const QString& version : versions)
        store(version);
    occupyChecks();
    for (const QString& version : versions)
        QVERIFY(m_peer->hold("left " + version, downloadPath(version), 1));
    QTRY_COMPARE_WITH_TIMEOUT(PackageChecks::waiting(kCameraAddress), versions.size(), 60000);
    for (const QString& version : versions)
        QVERIFY(m_peer->drop("left " + version));
    QTRY_COMPARE_WITH_TIMEOUT(PackageChecks::waiting(kCameraAddress), 0, 60000);
    QVERIFY(m_peer->hold("other", queryPath(), 1, m_otherCamera));
    QTRY_COMPARE_WITH_TIMEOUT(PackageChecks::waiting(m_otherCamera), 1, 60000);
    const int verificationsBefore = VerifiedPackages::verificationsRun();

    release();
    const QJsonObject answer = m_peer->collect("other", 60000);
    QCOMPARE(statusesOf(answer).at(0).toInt(), 200);
    const QJsonObject described =
        QJsonDocument::fromJson(answer.value("bodies").toArray().first().toString().toUtf8())
            .object();
    QCOMPARE(described.value("version").toString(), versions.last());
    // The other camera's newest package alone was verified.
    QCOMPARE(VerifiedPackages::verificationsRun() - verificationsBefore, 1);
    QVERIFY(m_peer->drop("other"));
}

// While the checks' thread is busy, a camera has at most its share of checks waiting: more
// are answered at once with "try again later", and another camera still gets its place.
void TestHttpServiceChecks::aCameraWaitsForNoMoreThanItsShare()
{
    store("1.0.0.1");
    occupyChecks();
    const int asked = kChecksPerPeer + 2;
    for (int i = 0; i < asked; ++i)
        QVERIFY(m_peer->hold(QString::number(i), queryPath(), 1));
    // The answers so far: 503, or 0 while there is none.
    const auto answered = [&] {
        QList<int> statuses;
        for (int i = 0; i < asked; ++i)
            statuses.append(statusesOf(m_peer->collect(QString::number(i), 0)).at(0).toInt());
        return statuses;
    };
    QList<int> early;
    const bool refused = QTest::qWaitFor(
        [&] { return (early = answered()).count(503) == asked - kChecksPerPeer; }, 60000);
    QVERIFY2(refused, qPrintable(QString::number(early.count(503))));
    QCOMPARE(early.count(0), kChecksPerPeer);
    QCOMPARE(PackageChecks::waiting(kCameraAddress), kChecksPerPeer);
    QVERIFY(m_peer->hold("other", queryPath(), 1, m_otherCamera));
    QTRY_COMPARE_WITH_TIMEOUT(PackageChecks::waiting(m_otherCamera), 1, 60000);

    release();
    for (int i = 0; i < asked; ++i) {
        const QJsonArray status = statusesOf(m_peer->collect(QString::number(i), 60000));
        QCOMPARE(status.at(0).toInt(), early[i] == 0 ? 200 : 503);
        QVERIFY(m_peer->drop(QString::number(i)));
    }
    QCOMPARE(statusesOf(m_peer->collect("other", 60000)).at(0).toInt(), 200);
    QVERIFY(m_peer->drop("other"));
}

void TestHttpServiceChecks::twinThatCannotBeMadeIsTriedOncePerPackage_data()
{
    QTest::addColumn<bool>("diskFull");  // else a folder stands where the twin goes
    QTest::newRow("a folder in the twin's place") << false;
    QTest::newRow("the disk full") << true;
}

// Every request for the twin of a package whose twin cannot be written answers at once with
// the failure learnt before, until the package changes.
void TestHttpServiceChecks::twinThatCannotBeMadeIsTriedOncePerPackage()
{
    QFETCH(bool, diskFull);
    const QString version = QStringLiteral("1.0.0.1");
    const QString name = Store::nameOf(version, "release");
    const QByteArray package = Store::package(version);
    QVERIFY(!Store::put(name, package).isEmpty());
    if (!diskFull)
        QVERIFY(QDir().mkpath(Store::directory() + "/Ugsys_" + name));
    const QString generateFailed = "Generate firmware failed: " + Store::directory() + "/Ugsys_"
                                   + name;
    LogCapture log;
    std::unique_ptr<FileSizeLimit> limit;
    if (diskFull)
        limit = std::make_unique<FileSizeLimit>(1024);

    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_peer->get(downloadPath(version, 2)).value("body").toString(), generateFailed);
    const QJsonObject queried = CameraPeer::jsonBody(m_peer->get(queryPath(2)));
    QCOMPARE(queried.value("reason").toString(),
             QStringLiteral("Local firmware is invalid, please download again"));
    QCOMPARE(twinsAttempted(log), 1);

    // Another state of the package is tried again.
    limit.reset();
    QVERIFY(!Store::put(name, Store::package(version, "release", 3001)).isEmpty());
    if (diskFull)
        limit = std::make_unique<FileSizeLimit>(1024);
    QCOMPARE(m_peer->get(downloadPath(version, 2)).value("body").toString(), generateFailed);
    QCOMPARE(twinsAttempted(log), 2);
}

QTEST_GUILESS_MAIN(TestHttpServiceChecks)
#include "tst_httpservicechecks.moc"

// The start of a network-mode camera: initDev looks five times for the camera's link, then asks
// the camera over HTTP (the stub camera on a loopback address) who it is, and tells a camera that
// came up under another address to change over to the one it holds in the pool. The pool has the
// prefix "127.0." so every camera address stays on loopback; the addresses and the change-address
// body come from net_control_vectors.py.
#include "tests/support/TestSupport.h"
#include "tests/uvc/NetCameraFixture.h"
#include "uvc/device/DeviceTimings.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vexa::pc;
using test::NetCameraFixture;

namespace {

const QString kFirstRecord = QStringLiteral("127.0.89.10");
const QString kFirstLink = QStringLiteral("127.0.89.20");
const QString kSecondRecord = QStringLiteral("127.0.90.10");
const QString kSecondLink = QStringLiteral("127.0.90.20");
const QByteArray kSeqid = "000102030405060708090a0b0c0d0e0f1011121314151617";
const QByteArray kOkObject = R"({"errorcode":"200"})";
constexpr int kLooks = 5;

QByteArray deviceInfoAnswer()
{
    return QByteArray(R"({"product":"Kalven_vuro_2P","branch":"XB_E","platform":"SSC339G",)"
                      R"("status":"release","version":"1.3.8.15","seqid":"SEQID"})")
        .replace("SEQID", kSeqid);
}

QByteArray idBytes()
{
    QByteArray id;
    for (char b = 0; b < 0x18; ++b)
        id.append(b);
    return id;
}

}  // namespace

class TestNetInitDev : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void linkFoundOnTheLastLook();
    void linkGoneByTheLastLook();
    void cameraUnderAnotherAddress_data();
    void cameraUnderAnotherAddress();

private:
    // A camera object in network mode with nothing known of it yet, on the test's pool.
    std::unique_ptr<UvcDevice> freshCamera();
    // Starts the stub camera on `cameraIp` and answers every request of the start.
    void startCamera(const QString& cameraIp, const QByteArray& changeIpAnswer = kOkObject);

    QTemporaryDir m_dir;
    std::unique_ptr<GlobalParams> m_params;
    std::unique_ptr<NetCameraFixture> m_net;
    // What the computer's addresses are at each look of the camera start (1-based); the last
    // entry holds for every later look.
    QList<QList<QString>> m_linksByLook;
    int m_looks = 0;
    int m_requestsBeforeLastLook = -1;
};

void TestNetInitDev::initTestCase()
{
    DeviceTimings::Values t;
    t.netLinkWaitMs = 20;
    DeviceTimings::set(t);
}

void TestNetInitDev::cleanupTestCase()
{
    DeviceTimings::reset();
}

void TestNetInitDev::init()
{
    m_looks = 0;
    m_requestsBeforeLastLook = -1;
    m_linksByLook.clear();
    const QString path = m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction()));
    test::writeFile(path, "[local_server]\nhost_ip_prefix=127.0.\n");
    GlobalParams::LocalAddresses local{
        [this] {
            ++m_looks;
            if (m_net && m_looks == kLooks)
                m_requestsBeforeLastLook = m_net->takeRequests().size();
            if (m_linksByLook.isEmpty())
                return QList<QString>();
            return m_linksByLook.value(m_looks - 1, m_linksByLook.last());
        },
        [] { return QList<QString>(); }};
    m_params = std::make_unique<GlobalParams>(path, local);
}

void TestNetInitDev::cleanup()
{
    m_net.reset();
    m_params.reset();
}

std::unique_ptr<UvcDevice> TestNetInitDev::freshCamera()
{
    auto camera = std::make_unique<UvcDevice>(platform::UsbDeviceRef{}, UvcDevice::DevModeNet);
    camera->setAddressPool(m_params.get());
    return camera;
}

void TestNetInitDev::startCamera(const QString& cameraIp, const QByteArray& changeIpAnswer)
{
    m_net = std::make_unique<NetCameraFixture>(cameraIp);
    QVERIFY2(m_net->port != 0, m_net->stub.errorOutput().constData());
    m_net->answer(QStringLiteral("/query_device_info"), 200, deviceInfoAnswer());
    m_net->answer(QStringLiteral("/change_ip"), 200, changeIpAnswer);
}

// The link shows up only at the fifth look: the camera is asked over HTTP at the pool's
// address for its link and keeps that address.
void TestNetInitDev::linkFoundOnTheLastLook()
{
    startCamera(kFirstRecord);
    m_linksByLook = {{}, {}, {}, {}, {kFirstLink}};
    auto camera = freshCamera();
    for (int i = 0; i < kLooks - 1; ++i)
        QTest::ignoreMessage(QtDebugMsg,
                             "There is no new device inserted, will wait and try again");

    QVERIFY(camera->initDev());

    QCOMPARE(m_looks, kLooks);
    QCOMPARE(m_requestsBeforeLastLook, 0);
    const QList<QJsonObject> requests = m_net->takeRequests();
    QVERIFY(!requests.isEmpty());
    for (const QJsonObject& request : requests)
        QCOMPARE(request.value(QStringLiteral("line")).toString(),
                 QStringLiteral("POST /query_device_info HTTP/1.1"));
    QVERIFY(camera->devInited());
    const DeviceIdentity id = camera->identity();
    QCOMPARE(id.devIp, kFirstRecord);
    QCOMPARE(id.devUuid, idBytes());
    QCOMPARE(id.fwVersion, QStringLiteral("1.3.8.15"));
    QCOMPARE(id.devSn, QStringLiteral("11121314151617"));
    QCOMPARE(id.devName, QStringLiteral("KALVEN_Vistrel_11121314151617"));
    QCOMPARE(m_params->isOwnedIpAddr(kFirstRecord), true);
}

// A link seen at the first looks but gone by the fifth: the last look counts, nothing is asked.
void TestNetInitDev::linkGoneByTheLastLook()
{
    startCamera(kFirstRecord);
    m_linksByLook = {{kFirstLink}, {kFirstLink}, {kFirstLink}, {kFirstLink}, {}};
    auto camera = freshCamera();
    QTest::ignoreMessage(QtDebugMsg, "There is no new device inserted, will wait and try again");
    QTest::ignoreMessage(QtCriticalMsg, "There is no new device inserted");

    QVERIFY(!camera->initDev());

    QCOMPARE(m_looks, kLooks);
    QCOMPARE(m_net->takeRequests().size(), 0);
    QVERIFY(!camera->devInited());
}

void TestNetInitDev::cameraUnderAnotherAddress_data()
{
    QTest::addColumn<QByteArray>("changeIpAnswer");
    QTest::addColumn<bool>("changeFails");
    QTest::newRow("camera takes the address") << kOkObject << false;
    QTest::newRow("camera answers no JSON") << QByteArray("busy") << true;
}

// The camera's id holds the first record from an earlier start, but its link came up in the
// second segment: it is told the first record's address, which stays reserved for it.
void TestNetInitDev::cameraUnderAnotherAddress()
{
    QFETCH(QByteArray, changeIpAnswer);
    QFETCH(bool, changeFails);
    QCOMPARE(m_params->applyForAnIpAddr(idBytes(), true), kFirstRecord);
    m_params->releaseAnIpAddr(kFirstRecord);
    startCamera(kSecondRecord, changeIpAnswer);
    m_linksByLook = {{kSecondLink}};
    auto camera = freshCamera();
    QTest::ignoreMessage(QtDebugMsg, "Due to different ip, reqDevChangeIpAddr");
    if (changeFails) {
        QTest::ignoreMessage(QtCriticalMsg, "The response is an invalid json");
        QTest::ignoreMessage(QtWarningMsg, "reqDevChangeIpAddr failed");
    }

    QVERIFY(!camera->initDev());

    const QList<QJsonObject> requests = m_net->takeRequests();
    QVERIFY(!requests.isEmpty());
    const QJsonObject change = requests.last();
    QCOMPARE(change.value(QStringLiteral("line")).toString(),
             QStringLiteral("POST /change_ip HTTP/1.1"));
    QCOMPARE(QByteArray::fromHex(change.value(QStringLiteral("body")).toString().toLatin1()),
             QByteArray(R"({"device_ip":"127.0.89.10","server_mode":3})"));
    QVERIFY(!camera->devInited());
    // Given back but still reserved for this camera: the next start under it gets it again.
    QCOMPARE(m_params->applyForAnIpAddr("another camera", true), kSecondRecord);
    QCOMPARE(m_params->applyForAnIpAddr(idBytes(), true), kFirstRecord);
}

QTEST_GUILESS_MAIN(TestNetInitDev)
#include "tst_netinitdev.moc"

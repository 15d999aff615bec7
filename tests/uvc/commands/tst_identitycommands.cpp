// Camera identity and initialisation against the simulated camera models.
#include "comm/GlobalParams.h"
#include "sim/camera/SimModel.h"
#include "tests/uvc/UvcSimFixture.h"
#include "uvc/device/UvcDevice.h"

#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimCameraConfig;
using sim::SimCountedFault;

namespace {

constexpr int kFrameSelector = 2;

struct Camera
{
    explicit Camera(const SimCameraConfig& config = {})
        : camera(fx.attach(config))
        , device(std::make_unique<UvcDevice>(fx.refOf(camera), UvcDevice::DevModeUvc))
    {
        opened = camera && device->open() == 0;
    }

    void failCommand(uint16_t command, SimCountedFault count = SimCountedFault::always())
    {
        camera->updateFaults([=](sim::SimFaults& f) {
            sim::SimCommandFailure failure;
            failure.command = command;
            failure.result = 1;
            failure.count = count;
            f.commandFailures.append(failure);
        });
    }

    void shortReplies(int count, int bytes = 1)
    {
        camera->updateFaults([=](sim::SimFaults& f) {
            f.shortReplies = SimCountedFault::times(count);
            f.shortBytes = bytes;
        });
    }

    test::UvcSimFixture fx;
    std::shared_ptr<sim::SimCamera> camera;
    std::unique_ptr<UvcDevice> device;
    bool opened = false;
};

}  // namespace

class TestIdentityCommands : public QObject
{
    Q_OBJECT

private slots:
    void initialisesEveryModel_data();
    void initialisesEveryModel();
    void identityRequestsOnTheWire();
    void initLogsItsStepsInOrder();
    void failingInitClearsInited_data();
    void failingInitClearsInited();
    void emptyDeviceInformationDoesNotStopInit();
    void serialFallsBackToSerialId();
    void serialIsReducedToLettersAndDigits();
    void shortRepliesAreFailures();
    void fullAddressPoolFailsInit();
    void requestsNeedInitialisation();
    void upgradeNeeded_data();
    void upgradeNeeded();
    void serverDescriptionBeforeInit();
};

void TestIdentityCommands::initialisesEveryModel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("product");  // the device information's "product"
    QTest::addColumn<int>("productType");  // -1: any type but the four camera models
    QTest::addColumn<bool>("is4K");
    QTest::addColumn<QString>("displayName");

    QTest::newRow("vuro") << "vuro"
                          << "Kalven_vuro_2P" << 0 << false << "KALVEN Vuro";
    QTest::newRow("vuro4k") << "vuro4k"
                            << "Kalven_vuro_2P" << 1 << true << "KALVEN Vuro4K";
    QTest::newRow("sela") << "sela"
                          << "Kalven_sela" << 2 << false << "KALVEN Sela";
    QTest::newRow("sela4k") << "sela4k"
                            << "Kalven_sela" << 3 << true << "KALVEN Sela4K";
    QTest::newRow("unknown product") << "unknown" << QString() << -1 << false << QString();
}

void TestIdentityCommands::initialisesEveryModel()
{
    QFETCH(QString, model);
    QFETCH(QString, product);
    QFETCH(int, productType);
    QFETCH(bool, is4K);
    QFETCH(QString, displayName);

    SimCameraConfig config;
    config.model = model;
    config.firmwareVersion = QStringLiteral("1.3.8.15");
    Camera cam(config);
    QVERIFY(cam.opened);
    QVERIFY(cam.device->initDev());
    UvcDevice& dev = *cam.device;

    QVERIFY(dev.devInited());
    QCOMPARE(dev.devUuid(), cam.camera->uuid());
    QCOMPARE(dev.devUuid().size(), 24);
    QCOMPARE(dev.fwVersion(), QStringLiteral("1.3.8.15"));
    QCOMPARE(dev.devSn(), cam.camera->serial());
    QCOMPARE(dev.devSn().size(), 14);
    QCOMPARE(dev.devName(), QStringLiteral("KALVEN_Vistrel_") + cam.camera->serial().toUpper());
    QCOMPARE(dev.sysType(), int(UvcDevice::DevMainSys));
    QCOMPARE(dev.socVer(), int(cam.camera->model().socVersion));
    QVERIFY(!dev.devIp().isEmpty());

    const QJsonObject info = dev.devInfo();
    QCOMPARE(info.value("version").toString(), QStringLiteral("1.3.8.15"));
    QCOMPARE(info.value("systype").toInt(), 1);
    QCOMPARE(info.value("devsn").toString(), cam.camera->serial());
    QCOMPARE(info.value("seqid").toString().size(), 48);
    QCOMPARE(info.value("seqid").toString(), info.value("seqid").toString().toUpper());
    for (const char* key : {"product", "branch", "platform", "status"})
        QVERIFY2(!info.value(key).toString().isEmpty(), key);
    if (!product.isNull())
        QCOMPARE(info.value("product").toString(), product);

    if (productType >= 0)
        QCOMPARE(dev.getProductType(), productType);
    else
        QVERIFY(dev.getProductType() >= 4);
    QCOMPARE(dev.is4K(), is4K);
    const QJsonObject server = dev.getDevInfoForServer();
    if (!displayName.isNull())
        QCOMPARE(server.value("product").toString(), displayName);
    else
        QVERIFY(!server.value("product").toString().startsWith("KALVEN Vuro")
                && !server.value("product").toString().startsWith("KALVEN Sela"));
    QCOMPARE(server.value("platform").toString(), info.value("platform").toString());
    QCOMPARE(server.value("branch").toString(), info.value("branch").toString());
    QCOMPARE(server.value("version").toString(), QStringLiteral("1.3.8.15"));
    QCOMPARE(server.value("sn").toString(), dev.devSn());
}

// The four identity requests in their order, byte for byte (tests/uvc/frame_vectors.py), each
// answered by a response with the same sequence number.
void TestIdentityCommands::identityRequestsOnTheWire()
{
    Camera cam;
    QVERIFY(cam.opened);
    QVERIFY(cam.device->initDev());
    const int xu = cam.camera->unitIds().extensionUnit;

    const QList<sim::SimTraceRecord> writes = cam.fx.requests(xu, kFrameSelector,
                                                              UvcRequest::SetCur);
    const QByteArray expected[] = {
        QByteArray::fromHex("aa000c12000067f500e88060"),
        QByteArray::fromHex("aa000c12000143e400e88010"),
        QByteArray::fromHex("aa000c120002a41600e88065"),
        QByteArray::fromHex("aa000c120003668600e88063"),
    };
    QCOMPARE(writes.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(writes[i].data.left(12).toHex(), expected[i].toHex());
        QCOMPARE(writes[i].data.mid(12), QByteArray(48, '\0'));
    }

    QList<QByteArray> replies;
    for (const sim::SimTraceRecord& r : cam.fx.requests(xu, kFrameSelector, UvcRequest::GetCur)) {
        if (r.result == 60 && uint8_t(r.data[0]) == 0xAA)
            replies.append(r.data);
    }
    QCOMPARE(replies.size(), 4);
    const uint16_t commands[] = {0x8060, 0x8010, 0x8065, 0x8063};
    for (int i = 0; i < 4; ++i) {
        const QByteArray& reply = replies[i];
        QCOMPARE(int(uint8_t(reply[3]) & 0x01), 1);                    // response
        QCOMPARE(int(uint8_t(reply[4]) << 8 | uint8_t(reply[5])), i);  // sequence
        QCOMPARE(int(uint8_t(reply[9])), 0x8E);                        // system module to host
        QCOMPARE(int(uint8_t(reply[10]) << 8 | uint8_t(reply[11])), int(commands[i]));
        QCOMPARE(int(reply[12]), 0);  // result
    }
    const int uuidLength = (uint8_t(replies[0][1]) & 0x0F) << 8 | uint8_t(replies[0][2]);
    QCOMPARE(uuidLength, 13 + 24);
    QCOMPARE(replies[0].mid(13, 24), cam.camera->uuid());
}

namespace {

QStringList g_debugLines;

void collectDebugLines(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg)
        g_debugLines.append(text);
}

}  // namespace

// Each step of the initialisation leaves its line, in the order the steps run.
void TestIdentityCommands::initLogsItsStepsInOrder()
{
    SimCameraConfig config;
    config.firmwareVersion = QStringLiteral("1.3.8.15");
    config.serial = QStringLiteral("kvur0123456789");
    Camera cam(config);
    QVERIFY(cam.opened);

    g_debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectDebugLines);
    const bool inited = cam.device->initDev();
    qInstallMessageHandler(previous);
    QVERIFY(inited);

    const QString uuidTail = QString::fromLatin1(cam.camera->uuid().toHex().toUpper()).right(16);
    const QStringList expected{
        "Device uuid is: \"" + uuidTail + "\"",
        "Device version is: \"1.3.8.15\"",
        "Dev sn = \"kvur0123456789\"",
        "Device Info is: QJsonObject(",
        "Device ip is: \"" + cam.device->devIp() + "\"",
        "Device name is: \"KALVEN_Vistrel_KVUR0123456789\"",
    };
    QStringList steps;
    for (const QString& line : qAsConst(g_debugLines)) {
        if (line.startsWith("Dev"))
            steps.append(line.startsWith("Device Info is:") ? line.left(28) : line);
    }
    QCOMPARE(steps, expected);
}

void TestIdentityCommands::failingInitClearsInited_data()
{
    QTest::addColumn<int>("failedCommand");  // 0: none, a short reply instead
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("uuid request fails")
        << 0x8060
        << QStringList{"Error occurred in sendMsgSync, ret_val = 6", "Failed to get device's uuid"};
    QTest::newRow("version request fails")
        << 0x8010
        << QStringList{"Error occurred in sendMsgSync, ret_val = 6",
                       "Failed to get device's version"};
    QTest::newRow("uuid reply one byte short")
        << 0
        << QStringList{"Dev uuid length error, received length is 23",
                       "Failed to get device's uuid"};
}

void TestIdentityCommands::failingInitClearsInited()
{
    QFETCH(int, failedCommand);
    QFETCH(QStringList, messages);

    Camera cam;
    QVERIFY(cam.opened);
    if (failedCommand)
        cam.failCommand(uint16_t(failedCommand));
    else
        cam.shortReplies(1);
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(messages[0]));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(messages[1]));
    QVERIFY(!cam.device->initDev());
    QVERIFY(!cam.device->devInited());
    QVERIFY(cam.device->devSn().isEmpty());
    QVERIFY(cam.device->devName().isEmpty());
}

// Device information that cannot be read leaves the serial to the id, the system type to the
// mode's default and the SoC version at 0.
void TestIdentityCommands::emptyDeviceInformationDoesNotStopInit()
{
    Camera cam;
    QVERIFY(cam.opened);
    cam.failCommand(0x8065);
    QTest::ignoreMessage(QtCriticalMsg, "Error occurred in sendMsgSync, ret_val = 6");
    QVERIFY(cam.device->initDev());
    QVERIFY(cam.device->devInfo().isEmpty());
    QCOMPARE(cam.device->sysType(), int(UvcDevice::DevMainSys));
    QCOMPARE(cam.device->socVer(), 0);
    const QString uuidHex = QString::fromLatin1(cam.camera->uuid().toHex().toUpper());
    QCOMPARE(cam.device->devSn(), uuidHex.right(14));
    QCOMPARE(cam.device->getProductType(), 5);
    QVERIFY(!cam.device->is4K());
}

void TestIdentityCommands::serialFallsBackToSerialId()
{
    Camera cam;
    QVERIFY(cam.opened);
    cam.failCommand(0x8063);
    QTest::ignoreMessage(QtCriticalMsg, "Error occurred in sendMsgSync, ret_val = 6");
    QVERIFY(cam.device->initDev());
    const QString seqid = cam.device->devInfo().value("seqid").toString();
    QCOMPARE(cam.device->devInfo().value("devsn").toString(), seqid.right(14));
    QCOMPARE(cam.device->devSn(), seqid.right(14));
}

// The camera's serial names files and settings keys: only letters and digits survive.
void TestIdentityCommands::serialIsReducedToLettersAndDigits()
{
    SimCameraConfig config;
    config.serial = QStringLiteral("VR/../01 2;3=4");
    Camera cam(config);
    QVERIFY(cam.opened);
    QCOMPARE(cam.camera->serial(), config.serial);
    QVERIFY(cam.device->initDev());
    QCOMPARE(cam.device->devSn(), QStringLiteral("VR01234"));
    QCOMPARE(cam.device->devInfo().value("devsn").toString(), QStringLiteral("VR01234"));
    QCOMPARE(cam.device->devName(), QStringLiteral("KALVEN_Vistrel_VR01234"));
}

// Replies shorter than the fields read from them give the empty value, never stale bytes.
void TestIdentityCommands::shortRepliesAreFailures()
{
    Camera cam;
    QVERIFY(cam.opened);
    QVERIFY(cam.device->initDev());

    cam.shortReplies(1);
    QTest::ignoreMessage(QtCriticalMsg, "Wrong sn length = 13");
    QVERIFY(cam.device->getDevSn().isEmpty());

    cam.shortReplies(1, 60);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Dev version length error.*"));
    QVERIFY(cam.device->getDevVersion().isNull());

    cam.shortReplies(1);
    QTest::ignoreMessage(QtCriticalMsg, "Dev info length error, received length is 33");
    QVERIFY(cam.device->getDevInfo().isEmpty());
}

// Every camera holds an address of the pool; with none left the camera is not initialised.
void TestIdentityCommands::fullAddressPoolFailsInit()
{
    SimCameraConfig config;
    config.locationId = 0x1F700000;  // a camera no other case has initialised
    Camera cam(config);
    QVERIFY(cam.opened);
    QStringList taken;
    for (int i = 0; i < 1000; ++i) {
        const QString ip = GlobalParams::get().applyForAnIpAddr(
            QByteArray("other camera ") + QByteArray::number(i), true);
        if (ip.isEmpty())
            break;
        taken.append(ip);
    }
    QVERIFY(!taken.isEmpty());
    QTest::ignoreMessage(QtWarningMsg, "There is no ip for current device");
    const bool inited = cam.device->initDev();
    for (const QString& ip : taken)
        GlobalParams::get().releaseAnIpAddr(ip);
    QVERIFY(!inited);
    QVERIFY(!cam.device->devInited());

    QVERIFY(cam.device->initDev());
    QVERIFY(!cam.device->devIp().isEmpty());
}

void TestIdentityCommands::requestsNeedInitialisation()
{
    Camera cam;
    QVERIFY(cam.opened);
    QTest::ignoreMessage(QtWarningMsg, "Device has not been inited");
    QVERIFY(cam.device->getDevSn().isEmpty());
    QTest::ignoreMessage(QtWarningMsg, "Device has not been inited");
    QVERIFY(cam.device->getDevUuid().isNull());
    QVERIFY(cam.fx.requests(cam.camera->unitIds().extensionUnit, kFrameSelector).isEmpty());
}

void TestIdentityCommands::upgradeNeeded_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");

    QTest::newRow("newer known") << "1.3.8.15"
                                 << "1.3.10.0" << 1 << "New firmware is available: 1.3.10.0!";
    QTest::newRow("equal") << "1.3.8.15"
                           << "1.3.8.15" << 0 << "Current firmware is up to date!";
    QTest::newRow("camera newer") << "2.0.0.0"
                                  << "1.9.255.255" << 0 << "Current firmware is up to date!";
    QTest::newRow("nothing known")
        << "1.3.8.15" << QString() << 2 << "Cannot get latest firmware info from server!";
}

void TestIdentityCommands::upgradeNeeded()
{
    QFETCH(QString, camera);
    QFETCH(QString, latest);
    QFETCH(int, result);
    QFETCH(QString, message);

    SimCameraConfig config;
    config.firmwareVersion = camera;
    Camera cam(config);
    QVERIFY(cam.opened);
    QVERIFY(cam.device->initDev());
    cam.device->setLatestFwVersion(latest);
    QString msg;
    QCOMPARE(cam.device->isUpgradeNeeded(msg), result);
    QCOMPARE(msg, message);
}

void TestIdentityCommands::serverDescriptionBeforeInit()
{
    Camera cam;
    QVERIFY(cam.opened);
    const QJsonObject server = cam.device->getDevInfoForServer();
    QVERIFY(!server.contains("product"));
    QVERIFY(server.value("branch").isNull());
    QVERIFY(server.value("platform").isNull());
    QVERIFY(server.contains("version"));
    QVERIFY(server.contains("sn"));
    QCOMPARE(cam.device->getProductType(), 5);
}

QTEST_GUILESS_MAIN(TestIdentityCommands)
#include "tst_identitycommands.moc"

// Camera-setting items on extension-unit selector 6 against the simulated camera: the record
// written for each item and value, what the camera's status record shows afterwards in each
// model's layout, and a refused item.
#include "tests/uvc/CommandCamera.h"

#include <QtTest>

#include <functional>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimTransferTarget;
using test::CommandCamera;

using Item = test::Command;

namespace {

constexpr int kItemSelector = 6;

QByteArray record(const char* hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    return bytes + QByteArray(60 - bytes.size(), '\0');
}

}  // namespace

class TestCameraSettingItems : public QObject
{
    Q_OBJECT

private slots:
    void itemRecords_data();
    void itemRecords();
    void itemsShowInTheStatusRecord_data();
    void itemsShowInTheStatusRecord();
    void refusedItem();
};

// Item id, value length, value (little-endian), zeros to 60 bytes.
void TestCameraSettingItems::itemRecords_data()
{
    QTest::addColumn<Item>("item");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("media mode auto framing")
        << Item([](UvcDevice& d) { return d.cameraSetMediaMode(UvcDevice::MediaModeAutoFraming); })
        << record("000102");
    QTest::newRow("HDR on") << Item([](UvcDevice& d) { return d.cameraSetHdr(true); })
                            << record("010101");
    QTest::newRow("face exposure")
        << Item([](UvcDevice& d) { return d.cameraSetFaceAE(1); }) << record("030101");
    QTest::newRow("field of view low byte")
        << Item([](UvcDevice& d) { return d.cameraSetFov(0x1FF); }) << record("0401ff");
    QTest::newRow("background mode")
        << Item([](UvcDevice& d) { return d.cameraSetBgMode(UvcDevice::MediaBgMode(18)); })
        << record("050112");
    QTest::newRow("mask level 150 limited")
        << Item([](UvcDevice& d) { return d.cameraSetMaskLevel(150); }) << record("060164");
    QTest::newRow("mask level -5 limited")
        << Item([](UvcDevice& d) { return d.cameraSetMaskLevel(-5); }) << record("060100");
    QTest::newRow("button mode") << Item([](UvcDevice& d) { return d.cameraSetButtonMode(3); })
                                 << record("070103");
    QTest::newRow("button action") << Item([](UvcDevice& d) {
        return d.cameraSetCustomizeButtonAction(ButtonAction{1, 2, 3});
    }) << record("0803010203");
    QTest::newRow("noise cancellation")
        << Item([](UvcDevice& d) { return d.cameraSetNoiseCancellation(1); }) << record("0a0101");
    QTest::newRow("suspend time -120")
        << Item([](UvcDevice& d) { return d.cameraSetSuspendTime(-120); }) << record("0b0288ff");
    QTest::newRow("suspend time 600")
        << Item([](UvcDevice& d) { return d.cameraSetSuspendTime(600); }) << record("0b025802");
    QTest::newRow("screen mode portrait")
        << Item([](UvcDevice& d) { return d.cameraSetVerticalMode(1); }) << record("0c0101");
    QTest::newRow("auto framing") << Item([](UvcDevice& d) {
        return d.cameraSetAutoFramingMode(-1, 2);
    }) << record("0d02ff02");
    QTest::newRow("image replace low bytes")
        << Item([](UvcDevice& d) { return d.cameraSetImageReplace(0x101, 2); })
        << record("0e020102");
    QTest::newRow("background colour")
        << Item([](UvcDevice& d) { return d.cameraSetBgColor(UvcDevice::MediaBgModeColorType(1)); })
        << record("100101");
    QTest::newRow("background enabled is sent inverted")
        << Item([](UvcDevice& d) { return d.cameraSetBgEnable(true); }) << record("110100");
    QTest::newRow("background disabled is sent inverted")
        << Item([](UvcDevice& d) { return d.cameraSetBgEnable(false); }) << record("110101");
    QTest::newRow("portrait mode")
        << Item([](UvcDevice& d) { return d.cameraSetPortraitMode(1); }) << record("120101");
}

void TestCameraSettingItems::itemRecords()
{
    QFETCH(Item, item);
    QFETCH(QByteArray, expected);
    CommandCamera cam;
    QVERIFY(cam.ok);

    QCOMPARE(item(*cam.device), 0);
    const QList<sim::SimTraceRecord> writes = cam.xuRequests(kItemSelector, UvcRequest::SetCur);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0].data.toHex(), expected.toHex());
    QCOMPARE(writes[0].result, 60);
}

// Byte offsets of the two status layouts; multi-byte values little-endian.
void TestCameraSettingItems::itemsShowInTheStatusRecord_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Item>("item");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("value");

    const Item hdr = [](UvcDevice& d) { return d.cameraSetHdr(true); };
    const Item faceAe = [](UvcDevice& d) { return d.cameraSetFaceAE(1); };
    const Item noise = [](UvcDevice& d) { return d.cameraSetNoiseCancellation(1); };
    const Item sleep = [](UvcDevice& d) { return d.cameraSetSuspendTime(-600); };
    const Item portraitScreen = [](UvcDevice& d) { return d.cameraSetVerticalMode(1); };
    const Item portrait = [](UvcDevice& d) { return d.cameraSetPortraitMode(1); };
    const Item framing = [](UvcDevice& d) { return d.cameraSetAutoFramingMode(1, 1); };

    QTest::newRow("vuro HDR") << "vuro" << hdr << 6 << 1 << 1;
    QTest::newRow("vuro face exposure") << "vuro" << faceAe << 7 << 1 << 1;
    QTest::newRow("vuro noise cancellation") << "vuro" << noise << 8 << 1 << 1;
    QTest::newRow("vuro auto sleep off") << "vuro" << sleep << 10 << 2 << -600;
    QTest::newRow("vuro portrait screen") << "vuro" << portraitScreen << 12 << 1 << 1;
    QTest::newRow("vuro portrait mode") << "vuro" << portrait << 16 << 1 << 1;
    QTest::newRow("sela HDR") << "sela" << hdr << 1 << 1 << 1;
    QTest::newRow("sela face exposure") << "sela4k" << faceAe << 3 << 1 << 1;
    QTest::newRow("sela noise cancellation") << "sela" << noise << 14 << 1 << 1;
    QTest::newRow("sela portrait screen") << "sela" << portraitScreen << 15 << 1 << 1;
    QTest::newRow("sela auto-framing size") << "sela" << framing << 17 << 1 << 1;
    QTest::newRow("sela auto sleep off") << "sela4k" << sleep << 18 << 2 << -600;
}

void TestCameraSettingItems::itemsShowInTheStatusRecord()
{
    QFETCH(QString, model);
    QFETCH(Item, item);
    QFETCH(int, offset);
    QFETCH(int, size);
    QFETCH(int, value);
    sim::SimCameraConfig config;
    config.model = model;
    CommandCamera cam(config);
    QVERIFY(cam.ok);

    const CameraStatus before = cam.status();
    QCOMPARE(item(*cam.device), 0);
    const CameraStatus after = cam.status();
    QCOMPARE(size == 2 ? int(after.s16(offset)) : int(after.u8(offset)), value);
    QVERIFY(before != after);
    QCOMPARE(cam.device->lastCameraStatus(), after);
}

void TestCameraSettingItems::refusedItem()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.failTransfers(SimTransferTarget::ExtensionUnit, kItemSelector, UvcRequest::SetCur, -1, 1);
    QTest::ignoreMessage(QtCriticalMsg, "cameraSetHdr 1 failed");
    QCOMPARE(cam.device->cameraSetHdr(true), -1);
    cam.failTransfers(SimTransferTarget::ExtensionUnit, kItemSelector, UvcRequest::SetCur, 2, 1);
    QTest::ignoreMessage(QtCriticalMsg, "cameraSetSuspendTime 11 failed");
    QCOMPARE(cam.device->cameraSetSuspendTime(30), -1);
    QCOMPARE(int(cam.status().u8(6)), 0);
}

QTEST_GUILESS_MAIN(TestCameraSettingItems)
#include "tst_camerasettingitems.moc"

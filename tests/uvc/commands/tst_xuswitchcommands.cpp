// The switches on extension-unit selectors 3, 4 and 5 and the gimbal reset on selector 6 against
// the simulated camera: the 60 bytes written, the values read back, the state the camera reports
// afterwards and failed transfers.
#include "tests/uvc/CommandCamera.h"

#include <QtTest>

#include <functional>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimField;
using sim::SimTransferTarget;
using test::CommandCamera;

using SetSwitch = std::function<int(UvcDevice&, bool)>;
using GetSwitch = std::function<int(UvcDevice&, bool&)>;
Q_DECLARE_METATYPE(SetSwitch)
Q_DECLARE_METATYPE(GetSwitch)

namespace {

QByteArray transfer(uint8_t first)
{
    QByteArray bytes(60, '\0');
    bytes[0] = char(first);
    return bytes;
}

}  // namespace

class TestXuSwitchCommands : public QObject
{
    Q_OBJECT

private slots:
    void switchesRoundTrip_data();
    void switchesRoundTrip();
    void failedTransfers_data();
    void failedTransfers();
    void gimbalResetTurnsBackToZero();
    void failedGimbalReset();
};

void TestXuSwitchCommands::switchesRoundTrip_data()
{
    QTest::addColumn<SetSwitch>("set");
    QTest::addColumn<GetSwitch>("get");
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("statusByte");  // Vuro status record; -1: not reported there

    QTest::newRow("AI target select")
        << SetSwitch([](UvcDevice& d, bool on) { return d.aiSetTargetSelect(on); })
        << GetSwitch([](UvcDevice& d, bool& on) { return d.aiGetTargetSelect(on); }) << 3 << 0;
    QTest::newRow("gesture control")
        << SetSwitch([](UvcDevice& d, bool on) { return d.aiSetGestureCtrl(on); })
        << GetSwitch([](UvcDevice& d, bool& on) { return d.aiGetGestureCtrl(on); }) << 4 << 1;
    QTest::newRow("gimbal lock") << SetSwitch([](UvcDevice& d, bool on) {
        return d.aiSetGimbalLock(on);
    }) << GetSwitch([](UvcDevice& d, bool& on) { return d.aiGetGimbalLock(on); })
                                 << 5 << -1;
}

void TestXuSwitchCommands::switchesRoundTrip()
{
    QFETCH(SetSwitch, set);
    QFETCH(GetSwitch, get);
    QFETCH(int, selector);
    QFETCH(int, statusByte);
    CommandCamera cam;
    QVERIFY(cam.ok);

    for (const bool on : {true, false}) {
        QCOMPARE(set(*cam.device, on), 0);
        const QList<sim::SimTraceRecord> writes = cam.xuRequests(selector, UvcRequest::SetCur);
        QVERIFY(!writes.isEmpty());
        QCOMPARE(writes.last().data.toHex(), transfer(on).toHex());
        QCOMPARE(writes.last().result, 60);

        bool read = !on;
        QCOMPARE(get(*cam.device, read), 0);
        QCOMPARE(read, on);
        QCOMPARE(cam.xuRequests(selector, UvcRequest::GetCur).last().length, 60);
        if (statusByte >= 0)
            QCOMPARE(int(cam.status().u8(statusByte)), int(on));
    }
}

void TestXuSwitchCommands::failedTransfers_data()
{
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("bytes");  // -1: the camera stalls
    QTest::addColumn<QString>("message");

    const int set = int(UvcRequest::SetCur);
    const int get = int(UvcRequest::GetCur);
    QTest::newRow("target select stalls") << 3 << set << -1 << "set ai select target true  failed";
    QTest::newRow("target select short") << 3 << set << 59 << "set ai select target true  failed";
    QTest::newRow("gesture set stalls") << 4 << set << -1 << "set ai gesture true failed";
    QTest::newRow("gimbal lock set short") << 5 << set << 1 << "set gimbal lock true failed";
    QTest::newRow("target read stalls") << 3 << get << -1 << "Invalid ret = -1";
    QTest::newRow("gesture read short") << 4 << get << 20 << "Invalid ret  20";
    QTest::newRow("gimbal lock read short") << 5 << get << 59 << "Invalid ret_val = 59";
}

void TestXuSwitchCommands::failedTransfers()
{
    QFETCH(int, selector);
    QFETCH(int, request);
    QFETCH(int, bytes);
    QFETCH(QString, message);
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.camera->setField(SimField::AiTargetLock, 1);
    cam.failTransfers(SimTransferTarget::ExtensionUnit, selector, UvcRequest(request), bytes);

    QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
    int result = 0;
    bool value = true;
    UvcDevice& d = *cam.device;
    if (UvcRequest(request) == UvcRequest::SetCur) {
        result = selector == 3   ? d.aiSetTargetSelect(true)
                 : selector == 4 ? d.aiSetGestureCtrl(true)
                                 : d.aiSetGimbalLock(true);
    } else {
        value = false;
        result = selector == 3   ? d.aiGetTargetSelect(value)
                 : selector == 4 ? d.aiGetGestureCtrl(value)
                                 : d.aiGetGimbalLock(value);
        QCOMPARE(value, false);  // untouched
    }
    QCOMPARE(result, -1);
}

void TestXuSwitchCommands::gimbalResetTurnsBackToZero()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.camera->setTimeScale(50);
    QCOMPARE(cam.device->gimbalSetSpeedPosition(0, 1500, 2000, 90.0, 90.0, 90.0), 0);
    QTRY_COMPARE(cam.camera->gimbalAttitude() == (sim::SimAttitude{0, 1500, 2000}), true);

    QCOMPARE(cam.device->gimbalReset(), 0);
    const QList<sim::SimTraceRecord> writes = cam.xuRequests(6, UvcRequest::SetCur);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0].data, QByteArray(60, '\0'));
    QTRY_COMPARE(cam.camera->gimbalAttitude() == sim::SimAttitude{}, true);
}

void TestXuSwitchCommands::failedGimbalReset()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.failTransfers(SimTransferTarget::ExtensionUnit, 6, UvcRequest::SetCur, 12);
    QTest::ignoreMessage(QtCriticalMsg, "set gimbal lock failed");
    QCOMPARE(cam.device->gimbalReset(), -1);
}

QTEST_GUILESS_MAIN(TestXuSwitchCommands)
#include "tst_xuswitchcommands.moc"

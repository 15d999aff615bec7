// Opening a camera, its descriptor layout and the class-specific request primitives, against
// the simulated camera.
#include "tests/uvc/UvcSimFixture.h"
#include "uvc/commands/StandardControlTable.h"
#include "uvc/device/UvcDevice.h"

#include <QtTest>

#include <atomic>
#include <thread>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::DescriptorVariant;
using sim::SimCameraConfig;

Q_DECLARE_METATYPE(DescriptorVariant)

class TestUvcDeviceTransport : public QObject
{
    Q_OBJECT

private slots:
    void opensAndReadsLayout_data();
    void opensAndReadsLayout();
    void openFailsForDetachedCamera();
    void primitivesRefuseWithoutInterface();
    void standardControlsAnswerForEveryIndex_data();
    void standardControlsAnswerForEveryIndex();
    void indexPastTheTableFails_data();
    void indexPastTheTableFails();
    void traceShowsExactBytes();
    void shortTransferIsFailure();
    void rangeRequestsGoOnAfterAFailure_data();
    void rangeRequestsGoOnAfterAFailure();
    void locationIdText_data();
    void locationIdText();
    void closeWhileTransfersRunOnAnotherThread();
};

void TestUvcDeviceTransport::opensAndReadsLayout_data()
{
    QTest::addColumn<DescriptorVariant>("variant");
    QTest::addColumn<bool>("hasHeader");

    QTest::newRow("standard") << DescriptorVariant::Standard << true;
    QTest::newRow("no header") << DescriptorVariant::NoHeader << false;
    QTest::newRow("two extension units") << DescriptorVariant::TwoExtensionUnits << true;
    QTest::newRow("other processing unit id") << DescriptorVariant::OtherProcessingUnitId << true;
    QTest::newRow("non-camera input terminal") << DescriptorVariant::NonCameraInputTerminal << true;
    QTest::newRow("zero-length descriptor") << DescriptorVariant::ZeroLengthDescriptor << true;
}

void TestUvcDeviceTransport::opensAndReadsLayout()
{
    QFETCH(DescriptorVariant, variant);
    QFETCH(bool, hasHeader);

    test::UvcSimFixture fx;
    // The bitmaps every variant announces are those of the standard camera.
    const auto reference = fx.attach();
    UvcDevice referenceDevice(fx.refOf(reference), UvcDevice::DevModeUvc);
    QCOMPARE(referenceDevice.open(), 0);

    SimCameraConfig config;
    config.descriptorVariant = variant;
    const auto camera = fx.attach(config);
    QVERIFY(camera);
    UvcDevice device(fx.refOf(camera), UvcDevice::DevModeUvc);
    QCOMPARE(device.open(), 0);
    QVERIFY(device.isRunning());

    const sim::SimUnitIds ids = camera->unitIds();
    QCOMPARE(int(device.interfaceNumber()), int(camera->interfaceNumber()));
    QCOMPARE(int(device.ctUnitId()), 1);
    QCOMPARE(int(device.puUnitId()), hasHeader ? int(ids.processingUnit) : 2);
    QCOMPARE(int(device.xuUnitId()), hasHeader ? int(ids.extensionUnit) : 3);
    QCOMPARE(int(device.bcdUvc()), hasHeader ? int(sim::SimDescriptors::kBcdUvc) : 0);
    if (hasHeader) {
        QVERIFY(!device.ctControls().isEmpty());
        QCOMPARE(device.ctControls(), referenceDevice.ctControls());
        QCOMPARE(device.puControls(), referenceDevice.puControls());
    } else {
        QVERIFY(device.ctControls().isEmpty());
        QVERIFY(device.puControls().isEmpty());
    }
}

void TestUvcDeviceTransport::openFailsForDetachedCamera()
{
    test::UvcSimFixture fx;
    const auto camera = fx.attach();
    const platform::UsbDeviceRef ref = fx.refOf(camera);
    QVERIFY(fx.bus().detach(camera->locationId()));

    UvcDevice device(ref, UvcDevice::DevModeUvc);
    QCOMPARE(device.open(), -1);
    QVERIFY(!device.isRunning());
}

void TestUvcDeviceTransport::primitivesRefuseWithoutInterface()
{
    test::UvcSimFixture fx;
    const auto camera = fx.attach();
    UvcDevice device(fx.refOf(camera), UvcDevice::DevModeUvc);

    uint8_t buf[60] = {};
    QTest::ignoreMessage(QtWarningMsg, "uvc device not open yet!");
    QCOMPARE(device.getDataByTypeLengthSelectorUnitId(buf, int(UvcRequest::GetCur), 60, 6, 6), -1);
    QTest::ignoreMessage(QtWarningMsg, "uvc device not open yet!");
    QCOMPARE(device.setDataWithLengthSelectorUnitId(buf, 60, 6, 6), -1);

    QCOMPARE(device.open(), 0);
    device.close();
    QTest::ignoreMessage(QtWarningMsg, "uvc device not open yet!");
    QCOMPARE(device.setDataWithLengthSelectorUnitId(buf, 60, 6, 6), -1);
    QVERIFY(fx.requests().isEmpty());
}

void TestUvcDeviceTransport::standardControlsAnswerForEveryIndex_data()
{
    QTest::addColumn<DescriptorVariant>("variant");
    QTest::newRow("standard") << DescriptorVariant::Standard;
    QTest::newRow("processing unit 5") << DescriptorVariant::OtherProcessingUnitId;
}

// Every control the camera announces in its bitmaps answers GET_INFO and GET_CUR with exactly
// the table's length on the table's selector, on the right unit; the others are refused.
void TestUvcDeviceTransport::standardControlsAnswerForEveryIndex()
{
    QFETCH(DescriptorVariant, variant);

    test::UvcSimFixture fx;
    SimCameraConfig config;
    config.descriptorVariant = variant;
    const auto camera = fx.attach(config);
    UvcDevice device(fx.refOf(camera), UvcDevice::DevModeUvc);
    QCOMPARE(device.open(), 0);

    int announced = 0;
    for (int index = 0; index < kStandardControlCount; ++index) {
        const StandardControlRow& row = kStandardControls[index];
        const int unit = index < kFirstProcessingUnitControl ? camera->unitIds().cameraTerminal
                                                             : camera->unitIds().processingUnit;
        fx.backend->bus().trace().clear();
        uint8_t info = 0xEE;
        UvcUTCtrlRequest value;
        const bool available = device.controlIsAvailable(index);
        const bool answered = device.capabilitiesForControl(&info, index);
        QVERIFY2(answered == available, row.name);
        QCOMPARE(device.getValueForControl(&value, index), available);

        const QList<sim::SimTraceRecord> trace = fx.requests();
        QCOMPARE(trace.size(), 2);
        QCOMPARE(trace[0].request, UvcRequest::GetInfo);
        QCOMPARE(trace[1].request, UvcRequest::GetCur);
        for (const sim::SimTraceRecord& r : trace) {
            QCOMPARE(r.unit, unit);
            QCOMPARE(r.selector, int(row.selector));
        }
        QCOMPARE(trace[0].length, 1);
        QCOMPARE(trace[1].length, int(row.length));
        if (!available)
            continue;
        ++announced;
        QVERIFY2(info & 0x01, row.name);  // GET supported (UVC 1.5, table 4-3)
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(value.data), row.length), trace[1].data);
        if (info & 0x02)  // SET supported: writing the value back is accepted
            QVERIFY2(device.setValueForControl(&value, index), row.name);
    }
    QVERIFY(announced > 0);
}

void TestUvcDeviceTransport::indexPastTheTableFails_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("end marker 39") << 39;
    QTest::newRow("40") << 40;
    QTest::newRow("-1") << -1;
}

void TestUvcDeviceTransport::indexPastTheTableFails()
{
    QFETCH(int, index);
    test::UvcSimFixture fx;
    UvcDevice device(fx.refOf(fx.attach()), UvcDevice::DevModeUvc);
    QCOMPARE(device.open(), 0);
    fx.backend->bus().trace().clear();

    uint8_t info = 0;
    UvcUTCtrlRequest a, b, c, d;
    QVERIFY(!device.controlIsAvailable(index));
    QVERIFY(!device.capabilitiesForControl(&info, index));
    QVERIFY(!device.getLowHighValueStepSizeDefaultValueForControl(&a, &b, &c, &d, index));
    QVERIFY(!device.getValueForControl(&a, index));
    QVERIFY(!device.setValueForControl(&a, index));
    QVERIFY(fx.requests().isEmpty());
}

void TestUvcDeviceTransport::traceShowsExactBytes()
{
    test::UvcSimFixture fx;
    const auto camera = fx.attach();
    UvcDevice device(fx.refOf(camera), UvcDevice::DevModeUvc);
    QCOMPARE(device.open(), 0);
    const int pu = camera->unitIds().processingUnit;

    UvcUTCtrlRequest min, max, res, def;
    QVERIFY(device.getLowHighValueStepSizeDefaultValueForControl(&min, &max, &res, &def,
                                                                 UvcPuBrightness));
    const int16_t low = int16_t(min.data[0] | (min.data[1] << 8));
    const int16_t high = int16_t(max.data[0] | (max.data[1] << 8));
    QVERIFY(low < high);
    const QList<sim::SimTraceRecord> ranges = fx.requests();
    QCOMPARE(ranges.size(), 4);
    const UvcRequest order[] = {UvcRequest::GetMin, UvcRequest::GetMax, UvcRequest::GetRes,
                                UvcRequest::GetDef};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ranges[i].request, order[i]);

    // A value inside the range, written and read back byte for byte.
    const int16_t wanted = int16_t(low + 1);
    UvcUTCtrlRequest value;
    value.data[0] = uint8_t(wanted & 0xFF);
    value.data[1] = uint8_t((wanted >> 8) & 0xFF);
    value.data[2] = 0x99;  // beyond the control's length: never sent
    fx.backend->bus().trace().clear();
    QVERIFY(device.setValueForControl(&value, UvcPuBrightness));
    UvcUTCtrlRequest back;
    QVERIFY(device.getValueForControl(&back, UvcPuBrightness));

    const QList<sim::SimTraceRecord> trace = fx.requests(pu, 0x02);
    QCOMPARE(trace.size(), 2);
    const QByteArray sent(reinterpret_cast<const char*>(value.data), 2);
    QCOMPARE(trace[0].request, UvcRequest::SetCur);
    QCOMPARE(trace[0].length, 2);
    QCOMPARE(trace[0].data.toHex(), sent.toHex());
    QCOMPARE(trace[0].result, 2);
    QCOMPARE(trace[1].request, UvcRequest::GetCur);
    QCOMPARE(trace[1].data.toHex(), sent.toHex());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(back.data), 2).toHex(), sent.toHex());
    QCOMPARE(trace[0].locationId, camera->locationId());
}

// A transfer counts only when the whole value moved: a short answer is a failure.
void TestUvcDeviceTransport::shortTransferIsFailure()
{
    test::UvcSimFixture fx;
    const auto camera = fx.attach();
    UvcDevice device(fx.refOf(camera), UvcDevice::DevModeUvc);
    QCOMPARE(device.open(), 0);

    camera->updateFaults([](sim::SimFaults& f) {
        sim::SimTransferFault shortRead;
        shortRead.target.unit = sim::SimTransferTarget::ProcessingUnit;
        shortRead.bytes = 1;
        shortRead.count = sim::SimCountedFault::always();
        f.transferFaults.append(shortRead);
    });
    UvcUTCtrlRequest a, b, c, d;
    QVERIFY(!device.getValueForControl(&a, UvcPuBrightness));
    QVERIFY(!device.setValueForControl(&a, UvcPuBrightness));
    QVERIFY(!device.getLowHighValueStepSizeDefaultValueForControl(&a, &b, &c, &d, UvcPuGain));
    // The camera terminal is not affected.
    QVERIFY(device.getValueForControl(&a, UvcCtZoomAbsolute));
}

void TestUvcDeviceTransport::rangeRequestsGoOnAfterAFailure_data()
{
    QTest::addColumn<int>("failing");  // the request that stalls
    QTest::addColumn<QList<int>>("issued");

    const int min = int(UvcRequest::GetMin), max = int(UvcRequest::GetMax);
    const int res = int(UvcRequest::GetRes), def = int(UvcRequest::GetDef);
    QTest::newRow("GET_MIN fails: no GET_MAX, the others still go")
        << min << QList<int>{min, res, def};
    QTest::newRow("GET_MAX fails") << max << QList<int>{min, max, res, def};
    QTest::newRow("GET_RES fails") << res << QList<int>{min, max, res, def};
    QTest::newRow("GET_DEF fails") << def << QList<int>{min, max, res, def};
}

// A range read issues every request it was asked for, GET_MAX only after a complete GET_MIN,
// and fails when any of them fails.
void TestUvcDeviceTransport::rangeRequestsGoOnAfterAFailure()
{
    QFETCH(int, failing);
    QFETCH(QList<int>, issued);

    test::UvcSimFixture fx;
    const auto camera = fx.attach();
    UvcDevice device(fx.refOf(camera), UvcDevice::DevModeUvc);
    QCOMPARE(device.open(), 0);
    camera->updateFaults([failing](sim::SimFaults& f) {
        sim::SimTransferFault stall;
        stall.target.unit = sim::SimTransferTarget::ProcessingUnit;
        stall.target.request = failing;
        stall.count = sim::SimCountedFault::always();
        f.transferFaults.append(stall);
    });
    fx.backend->bus().trace().clear();

    UvcUTCtrlRequest a, b, c, d;
    QVERIFY(!device.getLowHighValueStepSizeDefaultValueForControl(&a, &b, &c, &d, UvcPuBrightness));
    QList<int> seen;
    for (const sim::SimTraceRecord& r : fx.requests(camera->unitIds().processingUnit, 0x02))
        seen.append(int(r.request));
    QCOMPARE(seen, issued);
}

void TestUvcDeviceTransport::locationIdText_data()
{
    QTest::addColumn<uint>("locationId");
    QTest::addColumn<int>("vendorId");
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("text");

    QTest::newRow("vuro") << 0x14100000u << -1 << -1 << "0x1410000035750101";
    QTest::newRow("product below 0x1000 keeps its zeros")
        << 0x14200000u << -1 << 0x0F00 << "0x1420000035750f00";
    QTest::newRow("small ids") << 0x00300000u << 0x0001 << 0x0002 << "0x30000000010002";
    QTest::newRow("location without leading zeros")
        << 0x00000003u << 0xABCD << 0x1234 << "0x3abcd1234";
}

void TestUvcDeviceTransport::locationIdText()
{
    QFETCH(uint, locationId);
    QFETCH(int, vendorId);
    QFETCH(int, productId);
    QFETCH(QString, text);

    test::UvcSimFixture fx;
    SimCameraConfig config;
    config.locationId = locationId;
    config.vendorId = vendorId;
    config.productId = productId;
    const auto camera = fx.attach(config);
    QVERIFY(camera);
    const UvcDevice device(fx.refOf(camera), UvcDevice::DevModeUvc);
    QCOMPARE(device.getLocationId(), text);
}

// close() releases the interface while another thread keeps issuing transfers: each transfer
// either completes in full on the reference it took or is refused, and none touches a freed
// interface (the sanitizer build catches that).
void TestUvcDeviceTransport::closeWhileTransfersRunOnAnotherThread()
{
    test::UvcSimFixture fx;
    const auto camera = fx.attach();
    UvcDevice device(fx.refOf(camera), UvcDevice::DevModeUvc);
    QCOMPARE(device.open(), 0);
    const int xu = device.xuUnitId();

    std::atomic<bool> stop{false};
    std::atomic<int> full{0};
    std::atomic<int> refused{0};
    std::atomic<int> other{0};
    std::thread worker([&] {
        while (!stop) {
            uint8_t buf[60] = {};
            const int got = device.getDataByTypeLengthSelectorUnitId(buf, int(UvcRequest::GetCur),
                                                                     60, 6, xu);
            (got == 60 ? full : got == -1 ? refused : other)++;
        }
    });
    QTRY_VERIFY(full > 10);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    device.close();
    QTRY_VERIFY(refused > 10);
    stop = true;
    worker.join();
    qInstallMessageHandler(nullptr);
    QCOMPARE(other.load(), 0);
    QVERIFY(!device.isRunning());
}

QTEST_GUILESS_MAIN(TestUvcDeviceTransport)
#include "tst_uvcdevicetransport.moc"

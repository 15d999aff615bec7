// The emulated uvcvideo driver held to the kernel's documentation, call by call, below the linux
// backend: the extension-unit query's error codes (uvcvideo's UVCIOC_CTRL_QUERY), V4L2 controls,
// and the V4L2 rule that one file handle at a time owns the stream while controls stay shared.
// The backend's own tests rely on these answers.
#include "sim/bus/SimBackend.h"
#include "sim/camera/SimCamera.h"
#include "tests/platform/linux/emulation/LinuxEmulation.h"

#include <QtTest>

#include <fcntl.h>
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>

using namespace vexa::pc;
using platform::UvcRequest;

namespace {

constexpr uint32_t kLocation = 0x14100000;
constexpr int kValueSize = 60;  // every selector of the camera's extension unit

// One camera under the emulated kernel, its nodes opened as a program opens them.
struct Driver
{
    Driver()
        : camera(sim.bus().attach(config()))
    {
        if (camera)
            emulation.kernel().waitPresent(kLocation);
    }
    static sim::SimCameraConfig config()
    {
        sim::SimCameraConfig c;
        c.locationId = kLocation;
        return c;
    }
    test::EmulatedKernel& kernel() { return emulation.kernel(); }
    int open(int node = 0)
    {
        QByteArray path = kernel().captureNode(kLocation);
        if (node != 0)  // the metadata node follows the capture node
            path = "/dev/video" + QByteArray::number(path.mid(10).toInt() + node);
        return kernel().open(path, O_RDWR | O_NONBLOCK);
    }
    int query(int fd, uint8_t unit, uint8_t selector, UvcRequest request, uint16_t size,
              uint8_t* data)
    {
        uvc_xu_control_query q;
        std::memset(&q, 0, sizeof q);
        q.unit = unit;
        q.selector = selector;
        q.query = uint8_t(request);
        q.size = size;
        q.data = data;
        return kernel().ioctl(fd, UVCIOC_CTRL_QUERY, &q);
    }
    int setFormat(int fd)
    {
        v4l2_format format;
        std::memset(&format, 0, sizeof format);
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
        format.fmt.pix.width = 640;
        format.fmt.pix.height = 360;
        return kernel().ioctl(fd, VIDIOC_S_FMT, &format);
    }
    int requestBuffers(int fd, uint32_t count)
    {
        v4l2_requestbuffers request;
        std::memset(&request, 0, sizeof request);
        request.count = count;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        return kernel().ioctl(fd, VIDIOC_REQBUFS, &request);
    }
    // VIDIOC_G_EXT_CTRLS or VIDIOC_S_EXT_CTRLS of the controls `ids`; `values` in and out.
    int controls(int fd, unsigned long request, const QList<uint32_t>& ids,
                 QList<qint64>* values = nullptr)
    {
        std::vector<v4l2_ext_control> items(size_t(ids.size()));
        for (int i = 0; i < ids.size(); ++i) {
            std::memset(&items[size_t(i)], 0, sizeof items[size_t(i)]);
            items[size_t(i)].id = ids[i];
            if (values != nullptr && i < values->size())
                items[size_t(i)].value = int32_t(values->at(i));
        }
        v4l2_ext_controls list;
        std::memset(&list, 0, sizeof list);
        list.which = V4L2_CTRL_WHICH_CUR_VAL;
        list.count = uint32_t(items.size());
        list.controls = items.data();
        const int result = kernel().ioctl(fd, request, &list);
        if (values != nullptr) {
            values->clear();
            for (const v4l2_ext_control& item : items)
                *values << item.value;
        }
        return result;
    }
    int getControls(int fd, const QList<uint32_t>& ids, QList<qint64>* values = nullptr)
    {
        return controls(fd, VIDIOC_G_EXT_CTRLS, ids, values);
    }

    sim::SimBackend sim;
    test::LinuxEmulation emulation{sim};
    std::shared_ptr<sim::SimCamera> camera;
};

sim::SimTransferFault stall(int unit, int selector, UvcRequest request)
{
    sim::SimTransferFault fault;
    fault.target.unit = unit;
    fault.target.selector = selector;
    fault.target.request = int(request);
    fault.count = sim::SimCountedFault::times(1);
    return fault;
}

}  // namespace

class TestEmulatedUvcDriver : public QObject
{
    Q_OBJECT

private slots:
    void extensionUnitQuery_data();
    void extensionUnitQuery();
    void stalledRequestsFail();
    void answersLateLostOrCutOff_data();
    void answersLateLostOrCutOff();
    void metadataNodeTakesNoControlCalls();
    void oneHandleOwnsTheStream();
    void controlsAsTheCameraDescribesThem();
};

void TestEmulatedUvcDriver::extensionUnitQuery_data()
{
    QTest::addColumn<int>("unit");  // 0: the camera's extension unit
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("withData");
    QTest::addColumn<int>("result");       // 0 or -errno
    QTest::addColumn<QByteArray>("data");  // what a GET_LEN or GET_INFO brings back

    const int getCur = int(UvcRequest::GetCur);
    const int getLen = int(UvcRequest::GetLen);
    const int getInfo = int(UvcRequest::GetInfo);
    // GET_LEN: wLength little-endian; GET_INFO: GET and SET supported.
    QTest::newRow("GET_LEN takes 2 bytes")
        << 0 << 6 << getLen << 2 << true << 0 << QByteArray::fromHex("3c00");
    QTest::newRow("GET_INFO takes 1 byte")
        << 0 << 6 << getInfo << 1 << true << 0 << QByteArray::fromHex("03");
    QTest::newRow("GET_CUR takes the control's length")
        << 0 << 6 << getCur << kValueSize << true << 0 << QByteArray();
    QTest::newRow("SET_CUR takes the control's length")
        << 0 << 3 << int(UvcRequest::SetCur) << kValueSize << true << 0 << QByteArray();
    QTest::newRow("GET_LEN of 1 byte") << 0 << 6 << getLen << 1 << true << -ENOBUFS << QByteArray();
    QTest::newRow("GET_LEN of the value's size")
        << 0 << 6 << getLen << kValueSize << true << -ENOBUFS << QByteArray();
    QTest::newRow("GET_INFO of 2 bytes")
        << 0 << 6 << getInfo << 2 << true << -ENOBUFS << QByteArray();
    QTest::newRow("GET_CUR one byte short")
        << 0 << 6 << getCur << kValueSize - 1 << true << -ENOBUFS << QByteArray();
    QTest::newRow("GET_CUR one byte long")
        << 0 << 6 << getCur << kValueSize + 1 << true << -ENOBUFS << QByteArray();
    QTest::newRow("selector 0") << 0 << 0 << getCur << kValueSize << true << -ENOENT
                                << QByteArray();
    QTest::newRow("selector past bmControls")
        << 0 << 8 << getCur << kValueSize << true << -ENOENT << QByteArray();
    QTest::newRow("no unit of that id")
        << 9 << 2 << getCur << kValueSize << true << -ENOENT << QByteArray();
    QTest::newRow("the processing unit is no extension unit")
        << 2 << 2 << getCur << 2 << true << -ENOENT << QByteArray();
    QTest::newRow("no such request code")
        << 0 << 6 << 0x99 << kValueSize << true << -EINVAL << QByteArray();
    QTest::newRow("no buffer") << 0 << 6 << getCur << kValueSize << false << -EFAULT
                               << QByteArray();
}

void TestEmulatedUvcDriver::extensionUnitQuery()
{
    QFETCH(int, unit);
    QFETCH(int, selector);
    QFETCH(int, request);
    QFETCH(int, size);
    QFETCH(bool, withData);
    QFETCH(int, result);
    QFETCH(QByteArray, data);
    Driver driver;
    QVERIFY(driver.camera);
    const uint8_t unitId = unit == 0 ? driver.camera->unitIds().extensionUnit : uint8_t(unit);
    const int fd = driver.open();
    QVERIFY(fd >= 0);
    QByteArray buffer(size, '\0');
    const int got = driver.query(fd, unitId, uint8_t(selector), UvcRequest(request), uint16_t(size),
                                 withData ? reinterpret_cast<uint8_t*>(buffer.data()) : nullptr);
    QCOMPARE(got, result);
    if (!data.isEmpty())
        QCOMPARE(buffer.toHex(' '), data.toHex(' '));
    driver.kernel().close(fd);
}

// A request the device stalls fails with the errno of the camera's request error code (the
// extension-unit query; an injected stall says "not ready": EBUSY) or an error (a V4L2 control
// read); the next one goes through again.
void TestEmulatedUvcDriver::stalledRequestsFail()
{
    Driver driver;
    QVERIFY(driver.camera);
    const sim::SimUnitIds ids = driver.camera->unitIds();
    const int fd = driver.open();
    QVERIFY(fd >= 0);
    driver.camera->updateFaults([](sim::SimFaults& f) {
        f.transferFaults << stall(sim::SimTransferTarget::ExtensionUnit, 6, UvcRequest::GetCur)
                         << stall(sim::SimTransferTarget::ProcessingUnit, 0x02, UvcRequest::GetCur);
    });
    uint8_t value[kValueSize] = {};
    QCOMPARE(driver.query(fd, ids.extensionUnit, 6, UvcRequest::GetCur, kValueSize, value), -EBUSY);
    QCOMPARE(driver.query(fd, ids.extensionUnit, 6, UvcRequest::GetCur, kValueSize, value), 0);
    QVERIFY(driver.camera->setControlValue(sim::SimUnitKind::ProcessingUnit, 0x02, -17));
    QVERIFY(driver.getControls(fd, {V4L2_CID_BRIGHTNESS}) < 0);
    QList<qint64> values;
    QCOMPARE(driver.getControls(fd, {V4L2_CID_BRIGHTNESS}, &values), 0);
    QCOMPARE(values, QList<qint64>{-17});
    driver.kernel().close(fd);
}

void TestEmulatedUvcDriver::answersLateLostOrCutOff_data()
{
    QTest::addColumn<int>("kind");  // sim::SimTransferFault::Kind
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("result");
    // usb_control_msg waits UVC_CTRL_CONTROL_TIMEOUT (5 s) for the answer; a disconnect ends the
    // wait at once.
    QTest::newRow("late") << int(sim::SimTransferFault::Slow) << 200 << 0;
    QTest::newRow("later than the driver waits")
        << int(sim::SimTransferFault::Slow) << 6000 << -ETIMEDOUT;
    QTest::newRow("never") << int(sim::SimTransferFault::Lose) << 0 << -ETIMEDOUT;
    QTest::newRow("camera pulled out") << int(sim::SimTransferFault::Unplug) << 0 << -ENODEV;
}

void TestEmulatedUvcDriver::answersLateLostOrCutOff()
{
    QFETCH(int, kind);
    QFETCH(int, delayMs);
    QFETCH(int, result);
    Driver driver;
    QVERIFY(driver.camera);
    const int fd = driver.open();
    QVERIFY(fd >= 0);
    uint8_t value[kValueSize] = {};
    const uint8_t xu = driver.camera->unitIds().extensionUnit;
    QCOMPARE(driver.query(fd, xu, 6, UvcRequest::GetCur, kValueSize, value),
             0);  // the control is known
    sim::SimTransferFault fault = stall(sim::SimTransferTarget::ExtensionUnit, 6,
                                        UvcRequest::GetCur);
    fault.kind = sim::SimTransferFault::Kind(kind);
    fault.delayMs = delayMs;
    driver.camera->updateFaults([&](sim::SimFaults& f) { f.transferFaults << fault; });
    QCOMPARE(driver.query(fd, xu, 6, UvcRequest::GetCur, kValueSize, value), result);
    driver.kernel().close(fd);
}

// uvcvideo's metadata node carries only metadata: no controls, no extension-unit query.
void TestEmulatedUvcDriver::metadataNodeTakesNoControlCalls()
{
    Driver driver;
    QVERIFY(driver.camera);
    const int fd = driver.open(1);
    QVERIFY(fd >= 0);
    v4l2_capability capability;
    QCOMPARE(driver.kernel().ioctl(fd, VIDIOC_QUERYCAP, &capability), 0);
    QCOMPARE(capability.device_caps & (V4L2_CAP_META_CAPTURE | V4L2_CAP_VIDEO_CAPTURE),
             uint32_t(V4L2_CAP_META_CAPTURE));
    uint8_t length[2] = {};
    QCOMPARE(
        driver.query(fd, driver.camera->unitIds().extensionUnit, 6, UvcRequest::GetLen, 2, length),
        -ENOTTY);
    QCOMPARE(driver.getControls(fd, {V4L2_CID_BRIGHTNESS}), -ENOTTY);
    driver.kernel().close(fd);
}

// The handle that set the format or asked for buffers owns the stream; another gets EBUSY for
// those calls but shares the controls. Buffers freed while still mapped stay readable until they
// are unmapped (videobuf2 orphans them); closing the owner frees the stream.
void TestEmulatedUvcDriver::oneHandleOwnsTheStream()
{
    Driver driver;
    QVERIFY(driver.camera);
    const int owner = driver.open();
    const int other = driver.open();
    QVERIFY(owner >= 0 && other >= 0);
    QCOMPARE(driver.setFormat(owner), 0);
    QCOMPARE(driver.setFormat(other), -EBUSY);
    QCOMPARE(driver.requestBuffers(other, 2), -EBUSY);
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    QCOMPARE(driver.kernel().ioctl(other, VIDIOC_STREAMON, &type), -EBUSY);
    uint8_t length[2] = {};
    QCOMPARE(driver.query(other, driver.camera->unitIds().extensionUnit, 6, UvcRequest::GetLen, 2,
                          length),
             0);
    QCOMPARE(driver.getControls(other, {V4L2_CID_BRIGHTNESS}), 0);

    QCOMPARE(driver.requestBuffers(owner, 2), 0);
    v4l2_buffer buffer;
    std::memset(&buffer, 0, sizeof buffer);
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    QCOMPARE(driver.kernel().ioctl(owner, VIDIOC_QUERYBUF, &buffer), 0);
    int error = 0;
    void* mapped = driver.kernel().mmap(buffer.length, PROT_READ, MAP_SHARED, owner,
                                        buffer.m.offset, &error);
    QVERIFY(mapped != nullptr);
    QCOMPARE(driver.setFormat(owner), -EBUSY);  // buffers allocated
    QCOMPARE(driver.requestBuffers(owner, 0), 0);
    QCOMPARE(static_cast<const volatile uint8_t*>(mapped)[buffer.length - 1], uint8_t(0));
    QCOMPARE(driver.kernel().munmap(mapped, buffer.length), 0);
    QCOMPARE(driver.kernel().munmap(mapped, buffer.length), -EINVAL);

    QCOMPARE(driver.setFormat(owner), 0);
    QCOMPARE(driver.kernel().close(owner), 0);
    QCOMPARE(driver.setFormat(other), 0);
    QCOMPARE(driver.kernel().close(other), 0);
}

// Ranges, defaults and menus come from the camera's answers; pan and tilt are two controls of
// one UVC value.
void TestEmulatedUvcDriver::controlsAsTheCameraDescribesThem()
{
    Driver driver;
    QVERIFY(driver.camera);
    const int fd = driver.open();
    QVERIFY(fd >= 0);
    v4l2_query_ext_ctrl control;
    std::memset(&control, 0, sizeof control);
    control.id = V4L2_CID_BRIGHTNESS;
    QCOMPARE(driver.kernel().ioctl(fd, VIDIOC_QUERY_EXT_CTRL, &control), 0);
    QCOMPARE(control.minimum, -64);
    QCOMPARE(control.maximum, 64);
    QCOMPARE(control.default_value, 0);
    QCOMPARE(control.type, uint32_t(V4L2_CTRL_TYPE_INTEGER));
    // The camera has no iris control: the driver offers none.
    std::memset(&control, 0, sizeof control);
    control.id = V4L2_CID_IRIS_ABSOLUTE;
    QCOMPARE(driver.kernel().ioctl(fd, VIDIOC_QUERY_EXT_CTRL, &control), -EINVAL);
    // All four exposure modes are the camera's (GET_RES 0x0F).
    for (uint32_t index = 0; index < 5; ++index) {
        v4l2_querymenu entry;
        std::memset(&entry, 0, sizeof entry);
        entry.id = V4L2_CID_EXPOSURE_AUTO;
        entry.index = index;
        QCOMPARE(driver.kernel().ioctl(fd, VIDIOC_QUERYMENU, &entry), index < 4 ? 0 : -EINVAL);
    }
    // Both halves written in one call reach the camera as one value; the gimbal then gets there.
    driver.camera->setTimeScale(100);
    QList<qint64> values{-36000, 7200};
    QCOMPARE(driver.controls(fd, VIDIOC_S_EXT_CTRLS,
                             {V4L2_CID_PAN_ABSOLUTE, V4L2_CID_TILT_ABSOLUTE}, &values),
             0);
    QTRY_COMPARE(
        (driver.getControls(fd, {V4L2_CID_PAN_ABSOLUTE, V4L2_CID_TILT_ABSOLUTE}, &values), values),
        (QList<qint64>{-36000, 7200}));
    driver.kernel().close(fd);
}

QTEST_GUILESS_MAIN(TestEmulatedUvcDriver)
#include "tst_emulateduvcdriver.moc"

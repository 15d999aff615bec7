// The linux backend's USB bus over the emulated uvcvideo kernel: which devices count as cameras,
// with which ids, and how arrivals and departures are reported.
#include "sim/bus/SimBackend.h"
#include "sim/camera/SimCamera.h"
#include "tests/package/LogCapture.h"
#include "tests/platform/linux/emulation/LinuxEmulation.h"
#include "tests/platform/linux/emulation/UsbDescriptorBuilder.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtTest>

using namespace vexa::pc;
using platform::UsbDeviceRef;

namespace {

constexpr uint32_t kFirst = 0x14100000;
constexpr uint32_t kSecond = 0x14230000;

sim::SimCameraConfig at(uint32_t locationId, const char* model = "vuro")
{
    sim::SimCameraConfig config;
    config.model = QString::fromLatin1(model);
    config.locationId = locationId;
    return config;
}

struct Event
{
    UsbDeviceRef ref;
    bool arrived;
};

// What the monitor reported, from its thread.
class Events
{
public:
    platform::UsbBus::MonitorCallback callback()
    {
        return [this](const UsbDeviceRef& ref, bool arrived) {
            QMutexLocker locker(&m_mutex);
            m_events.append({ref, arrived});
        };
    }
    QList<Event> list() const
    {
        QMutexLocker locker(&m_mutex);
        return m_events;
    }
    QString text() const
    {
        QStringList out;
        for (const Event& e : list())
            out << QStringLiteral("%1 %2")
                       .arg(e.ref.locationId, 0, 16)
                       .arg(e.arrived ? "in" : "out");
        return out.join(QLatin1String(", "));
    }

private:
    mutable QMutex m_mutex;
    QList<Event> m_events;
};

struct Bus
{
    platform::UsbBus& bus() { return emulation.backend()->usbBus(); }
    std::shared_ptr<sim::SimCamera> attach(uint32_t locationId, const char* model = "vuro")
    {
        auto camera = sim.bus().attach(at(locationId, model));
        if (camera)
            emulation.kernel().waitPresent(locationId);
        return camera;
    }

    sim::SimBackend sim;
    test::LinuxEmulation emulation{sim};
};

}  // namespace

class TestLinuxUsbBus : public QObject
{
    Q_OBJECT

private slots:
    void listsEachCameraOnceWithItsIds();
    void opensTheVideoControlInterface();
    void cameraWithoutAccessIsSkippedWithOneWarning();
    void scanningOpensNoNode();
    void longDescriptorsFileIsReadWhole();
    void damagedDescriptorsGiveNoCamera();
    void monitorReportsPresentCamerasThenChanges();
    void restartedCameraLeavesAndComesBackAtItsLocation();
    void withoutUdevMonitorPresentCamerasAreStillReported();
    void monitorCanBeStoppedFromItsOwnCallback();
};

// One entry per camera: the capture node, not the metadata node beside it.
void TestLinuxUsbBus::listsEachCameraOnceWithItsIds()
{
    Bus fx;
    const auto vuro = fx.attach(kFirst);
    const auto sela = fx.attach(kSecond, "sela4k");
    const QList<UsbDeviceRef> refs = fx.bus().list();
    QCOMPARE(refs.size(), 2);
    for (const auto& camera : {vuro, sela}) {
        const auto it = std::find_if(refs.begin(), refs.end(), [&](const UsbDeviceRef& r) {
            return r.locationId == camera->locationId();
        });
        QVERIFY(it != refs.end());
        QCOMPARE(it->vendorId, int(camera->vendorId()));
        QCOMPARE(it->productId, int(camera->productId()));
        QCOMPARE(it->name, QStringLiteral("KALVEN ") + camera->modelName());
        QVERIFY(it->backendKey.startsWith(QLatin1String("linux:")));
    }
}

void TestLinuxUsbBus::opensTheVideoControlInterface()
{
    Bus fx;
    const auto camera = fx.attach(kFirst);
    const QList<UsbDeviceRef> refs = fx.bus().list();
    QCOMPARE(refs.size(), 1);
    const auto control = fx.bus().openVideoControl(refs.first());
    QVERIFY(control);
    QCOMPARE(control->interfaceNumber(), camera->interfaceNumber());
    QCOMPARE(control->classDescriptors(), camera->classDescriptors());
    // A ref of another backend, or one whose location is not the camera's, opens nothing.
    UsbDeviceRef moved = refs.first();
    moved.locationId = kSecond;
    QVERIFY(!fx.bus().openVideoControl(moved));
    QVERIFY(!fx.bus().openVideoControl(sim::SimBus::refOf(*camera)));
}

void TestLinuxUsbBus::cameraWithoutAccessIsSkippedWithOneWarning()
{
    Bus fx;
    fx.emulation.kernel().denyAccess(kFirst, true);
    fx.attach(kFirst);
    const QByteArray node = fx.emulation.kernel().captureNode(kFirst);
    test::LogCapture log;
    QVERIFY(fx.bus().list().isEmpty());
    QVERIFY(fx.bus().list().isEmpty());
    const QStringList warnings = log.messages(QtWarningMsg);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QString::fromLatin1(node)), qPrintable(warnings.first()));
    // Debian's own udev rules give every camera to the active local session (uaccess): the
    // advice is about the session, and the group that works in any.
    QVERIFY(warnings.first().contains(QLatin1String("active local session")));
    QVERIFY(warnings.first().contains(QLatin1String("\"video\" group")));
    fx.emulation.kernel().denyAccess(kFirst, false);
    QCOMPARE(fx.bus().list().size(), 1);
}

// Scanning asks whether a node may be opened without opening it, which would wake every other
// camera from autosuspend; only opening a camera's interface opens its node.
void TestLinuxUsbBus::scanningOpensNoNode()
{
    Bus fx;
    fx.attach(kFirst);
    fx.attach(kSecond, "sela4k");
    QCOMPARE(fx.bus().list().size(), 2);
    Events events;
    QVERIFY(fx.bus().startMonitor(events.callback()));
    QTRY_COMPARE(events.list().size(), 2);
    fx.bus().stopMonitor();
    QCOMPARE(fx.emulation.kernel().opens(), 0);
    QVERIFY(fx.bus().openVideoControl(events.list().first().ref));
    QCOMPARE(fx.emulation.kernel().opens(), 1);
}

// A composite device's descriptors run to kilobytes: the file is read to its end, however it is
// read, and the video-control interface at its end is found.
void TestLinuxUsbBus::longDescriptorsFileIsReadWhole()
{
    Bus fx;
    const auto camera = fx.attach(kFirst);
    using B = test::UsbDescriptorBuilder;
    QByteArray others;
    for (uint8_t number = 2; number < 40; number += 2) {
        others += B::interface(number, 0, 1, 0xFF, 0x00)
                  + B::endpoint(uint8_t(0x80 | number), 0x02, 512, 0)
                  + B::interface(uint8_t(number + 1), 0, 1, 0xFF, 0x00)
                  + B::endpoint(uint8_t(number), 0x02, 512, 0);
    }
    const QByteArray body = others + B::interface(0, 0, 1, 0x0E, 0x01) + camera->classDescriptors();
    QVERIFY(body.size() > 600);  // more than the first read takes
    fx.emulation.kernel().replaceDescriptors(
        kFirst, B::device(camera->vendorId(), camera->productId()) + B::configuration(1, 40, body));
    const QList<UsbDeviceRef> refs = fx.bus().list();
    QCOMPARE(refs.size(), 1);
    const auto control = fx.bus().openVideoControl(refs.first());
    QVERIFY(control);
    QCOMPARE(control->classDescriptors(), camera->classDescriptors());
}

// The kernel writes only well-formed descriptor lengths to sysfs, but keeps a descriptor too
// short for its type (it skips it itself): such a file names no camera, with one warning.
void TestLinuxUsbBus::damagedDescriptorsGiveNoCamera()
{
    Bus fx;
    const auto camera = fx.attach(kFirst);
    QByteArray file = test::UsbDescriptorBuilder::camera(camera->vendorId(), camera->productId(),
                                                         camera->classDescriptors());
    const int afterConfiguration = 18 + 9;
    file.insert(afterConfiguration, QByteArray::fromHex("0504000001"));
    file[afterConfiguration - 9 + 2] =
        char(uint8_t(file.at(afterConfiguration - 9 + 2)) + 5);  // wTotalLength
    fx.emulation.kernel().replaceDescriptors(kFirst, file);
    test::LogCapture log;
    QVERIFY(fx.bus().list().isEmpty());
    QVERIFY(fx.bus().list().isEmpty());
    QCOMPARE(log.messages(QtWarningMsg).size(), 1);
    QVERIFY(log.messages(QtWarningMsg).first().contains(QLatin1String("descriptors")));
}

void TestLinuxUsbBus::monitorReportsPresentCamerasThenChanges()
{
    Bus fx;
    fx.attach(kFirst);
    Events events;
    QVERIFY(fx.bus().startMonitor(events.callback()));
    QVERIFY(!fx.bus().startMonitor(events.callback()));
    QTRY_COMPARE(events.text(), QStringLiteral("14100000 in"));
    fx.attach(kSecond);
    QTRY_COMPARE(events.text(), QStringLiteral("14100000 in, 14230000 in"));
    QVERIFY(fx.sim.bus().detach(kFirst));
    QTRY_COMPARE(events.text(), QStringLiteral("14100000 in, 14230000 in, 14100000 out"));
    // The departure names the device as its arrival did.
    QCOMPARE(events.list().at(2).ref, events.list().at(0).ref);

    fx.bus().stopMonitor();
    fx.attach(kFirst);
    QCOMPARE(events.list().size(), 3);
}

// A camera that restarts leaves the bus and comes back on the same port: the same location.
void TestLinuxUsbBus::restartedCameraLeavesAndComesBackAtItsLocation()
{
    Bus fx;
    const auto camera = fx.attach(kFirst);
    camera->setTimeScale(100);
    Events events;
    QVERIFY(fx.bus().startMonitor(events.callback()));
    QTRY_COMPARE(events.list().size(), 1);
    QVERIFY(camera->restart(1));
    QTRY_COMPARE(events.text(), QStringLiteral("14100000 in, 14100000 out, 14100000 in"));
    QCOMPARE(events.list().at(2).ref.locationId, events.list().at(0).ref.locationId);
    fx.bus().stopMonitor();
}

void TestLinuxUsbBus::withoutUdevMonitorPresentCamerasAreStillReported()
{
    Bus fx;
    fx.emulation.kernel().setMonitorAvailable(false);
    fx.attach(kFirst);
    Events events;
    test::LogCapture log;
    QVERIFY(fx.bus().startMonitor(events.callback()));
    QTRY_COMPARE(events.text(), QStringLiteral("14100000 in"));
    fx.bus().stopMonitor();
    QCOMPARE(log.messages(QtWarningMsg), QStringList());
    QCOMPARE(log.messages(QtCriticalMsg), QStringList());
}

void TestLinuxUsbBus::monitorCanBeStoppedFromItsOwnCallback()
{
    Bus fx;
    fx.attach(kFirst);
    std::atomic<int> calls{0};
    platform::UsbBus& bus = fx.bus();
    // Counted once the monitor is stopped: a count seen is a monitor gone.
    QVERIFY(bus.startMonitor([&](const UsbDeviceRef&, bool) {
        bus.stopMonitor();
        ++calls;
    }));
    QTRY_COMPARE(calls.load(), 1);
    Events events;
    QVERIFY(bus.startMonitor(events.callback()));
    QTRY_COMPARE(events.text(), QStringLiteral("14100000 in"));
    bus.stopMonitor();
    QCOMPARE(calls.load(), 1);
}

QTEST_GUILESS_MAIN(TestLinuxUsbBus)
#include "tst_linuxusbbus.moc"

// The camera code finds and identifies a camera the same way on the linux backend over the
// emulated uvcvideo kernel as on the sim backend: the same camera, the same identity, and the
// same requests on the wire.
#include "sim/bus/SimBackend.h"
#include "sim/camera/SimCamera.h"
#include "sim/control/SimTrace.h"
#include "tests/platform/linux/WireText.h"
#include "tests/platform/linux/emulation/LinuxEmulation.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"

#include <QJsonDocument>
#include <QtTest>

#include <memory>

using namespace vexa::pc;
using platform::UvcRequest;

namespace {

constexpr uint32_t kLocation = 0x14230000;
constexpr int kFrameSelector = 2;

// What the camera code found and learnt, and what went over the wire meanwhile.
struct Run
{
    uint32_t locationId = 0;
    int vendorId = 0;
    int productId = 0;
    QString serial;
    QString version;
    QByteArray uuid;
    QByteArray info;
    QStringList wire;
};

// The device thread's polls for replies are left out of the wire: how many of them come back
// empty depends on thread timing, not on the backend.
Run identify(bool overLinux)
{
    Run run;
    sim::SimBackend sim;
    std::unique_ptr<test::LinuxEmulation> emulation;
    if (overLinux)
        emulation = std::make_unique<test::LinuxEmulation>(sim);
    platform::installBackend(overLinux ? emulation->backend()
                                       : std::shared_ptr<platform::Backend>(&sim, [](auto*) {}));
    sim::SimCameraConfig config;
    config.model = QStringLiteral("sela4k");
    config.locationId = kLocation;
    config.serial = QStringLiteral("SELA4K00000042");
    const auto camera = sim.bus().attach(config);
    if (emulation)
        emulation->kernel().waitPresent(kLocation);
    {
        UvcDevices list;
        std::vector<std::unique_ptr<UvcDevice>> devices = list.uvcDevices();
        if (devices.size() == 1 && devices.front()->initDev()) {
            UvcDevice& device = *devices.front();
            run.locationId = device.usbLocationId();
            run.vendorId = device.idVendor();
            run.productId = device.idProduct();
            run.serial = device.devSn();
            run.version = device.fwVersion();
            run.uuid = device.devUuid();
            run.info = QJsonDocument(device.devInfo()).toJson(QJsonDocument::Compact);
        }
    }
    for (const sim::SimTraceRecord& r : sim.bus().trace().records()) {
        const bool poll = r.selector == kFrameSelector && r.request == UvcRequest::GetCur
                          && (r.data.isEmpty() || uint8_t(r.data.at(0)) != 0xAA);
        if (r.kind == sim::SimTraceRecord::Request && !poll)
            run.wire << test::wireText(r);
    }
    platform::installBackend(nullptr);
    return run;
}

}  // namespace

class TestLinuxCameraCompare : public QObject
{
    Q_OBJECT

private slots:
    void discoveryAndIdentityMatchTheSimBackend();
};

void TestLinuxCameraCompare::discoveryAndIdentityMatchTheSimBackend()
{
    const Run sim = identify(false);
    const Run linux = identify(true);
    QVERIFY(!sim.serial.isEmpty());
    QCOMPARE(linux.locationId, kLocation);
    QCOMPARE(linux.locationId, sim.locationId);
    QCOMPARE(linux.vendorId, sim.vendorId);
    QCOMPARE(linux.productId, sim.productId);
    QCOMPARE(linux.serial, sim.serial);
    QCOMPARE(linux.version, sim.version);
    QCOMPARE(linux.uuid, sim.uuid);
    QCOMPARE(linux.info, sim.info);
    QVERIFY(sim.wire.size() >= 8);
    QCOMPARE(linux.wire, sim.wire);
}

QTEST_GUILESS_MAIN(TestLinuxCameraCompare)
#include "tst_linuxcameracompare.moc"

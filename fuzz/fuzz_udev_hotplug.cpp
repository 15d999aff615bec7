// The linux backend's hot-plug path: the udev monitor's events (an action and a syspath) as the
// bus monitor takes them on its own thread, each arrival looked up through the sysfs scanner in
// a camera's sysfs tree (SysfsTree). The first byte picks the variants of the tree as in
// fuzz_sysfs_scanner (bits 0-2), and bit 3 lists the camera as present at the start; then each
// event is an action byte (bits 0-1: add, remove, change, or the end of what one poll delivers;
// bits 2-4: the syspath, one of the tree's own paths or one of a device gone, or, for 7, a length
// byte and a path of the input's characters below the root).
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzKernel.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/SysfsTree.h"

#include "platform/linux/LinuxBusMonitor.h"
#include "platform/linux/LinuxCameraScanner.h"

#include <QDir>
#include <QHash>

#include <cstdlib>
#include <future>

using namespace vexa::pc;
using namespace vexa::pc::fuzz;
using platform::UdevEvent;

namespace {

constexpr uint8_t kEndOfPoll = 3;
constexpr uint8_t kFreePath = 7;

// A syspath of the input's characters below the root. udev names a device by its canonical
// path under /sys (the kernel's device path), never through a link or a "..": one that is not
// is taken as the root instead. A path that does not exist is one of a device gone.
QString freePath(const SysfsTree& tree, FuzzInput& input)
{
    QString path;
    for (const char c : input.bytes(input.u8())) {
        if (QByteArray("abcdefghijklmnopqrstuvwxyz0123456789:._-/").contains(c))
            path.append(QLatin1Char(c));
    }
    const QString full = QDir::cleanPath(tree.root() + QLatin1Char('/') + path);
    const QString canonical = tree.canonicalPath(full);
    return full.startsWith(tree.root()) && (canonical.isEmpty() || canonical == full) ? full
                                                                                      : tree.root();
}

QString syspath(const SysfsTree& tree, uint8_t which, FuzzInput& input)
{
    const QStringList nodes = tree.nodes();
    switch (which) {
    case 0:
    case 1:
        return nodes[which];
    case 2:
        return tree.interfaceDir();
    case 3:
        return tree.usbDir();
    case 4:
        return tree.root();
    case 5:
        return tree.interfaceDir() + QStringLiteral("/video4linux/video9");
    case 6:
        return tree.interfaceDir() + QStringLiteral("/video4linux");
    default:
        return freePath(tree, input);
    }
}

// Events from the input; a poll is ready while input is left, and fails once it is spent,
// which ends the monitor's thread.
class InputMonitor : public platform::UdevMonitorSource
{
public:
    InputMonitor(const SysfsTree& tree, FuzzInput& input)
        : m_tree(tree)
        , m_input(input)
    {
    }

    int fd() const override { return 7; }
    std::optional<UdevEvent> receive() override
    {
        const uint8_t code = m_input.u8();
        if (m_input.remaining() == 0 || (code & 3) == kEndOfPoll)
            return std::nullopt;
        UdevEvent event;
        event.action = (code & 3) == 0   ? UdevEvent::Action::Add
                       : (code & 3) == 1 ? UdevEvent::Action::Remove
                                         : UdevEvent::Action::Other;
        event.syspath = syspath(m_tree, uint8_t(code >> 2 & kFreePath), m_input);
        return event;
    }

private:
    const SysfsTree& m_tree;
    FuzzInput& m_input;
};

// What the monitor reported, checked as it comes: a camera arrives once until it departs, only
// a camera that arrived departs, and every camera is the capture node.
class Reports
{
public:
    explicit Reports(QString captureKey)
        : m_captureKey(std::move(captureKey))
    {
    }

    void take(const platform::UsbDeviceRef& ref, bool arrived)
    {
        if (ref.backendKey != m_captureKey)
            std::abort();
        if (arrived == m_present.contains(ref.backendKey))
            std::abort();
        if (arrived)
            m_present.insert(ref.backendKey, ref);
        else if (m_present.take(ref.backendKey) != ref)
            std::abort();
    }

private:
    const QString m_captureKey;
    QHash<QString, platform::UsbDeviceRef> m_present;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    FuzzInput input(data, size);
    const uint8_t variant = input.u8();
    SysfsTree tree;
    tree.setCaptureLink((variant & 2) != 0   ? SysfsTree::CaptureLink::Missing
                        : (variant & 4) != 0 ? SysfsTree::CaptureLink::UsbDevice
                                             : SysfsTree::CaptureLink::Interface);

    auto kernel = std::make_shared<FuzzKernel>();
    tree.serve(*kernel, (variant & 8) != 0 ? tree.nodes() : QStringList());
    kernel->setAccess((variant & 1) != 0 ? -EACCES : 0);
    kernel->setMonitor([&] { return std::make_unique<InputMonitor>(tree, input); });
    std::promise<void> spent;
    kernel->setPoll([&](pollfd*, nfds_t) {
        if (input.remaining() > 0)
            return 1;
        spent.set_value();
        return -EINVAL;
    });

    Reports reports(QLatin1String(platform::LinuxCameraScanner::kKeyPrefix) + tree.nodes()[0]);
    auto scanner = std::make_shared<platform::LinuxCameraScanner>(kernel);
    {
        platform::LinuxBusMonitor monitor(
            kernel, scanner, [&reports](const platform::UsbDeviceRef& ref, bool arrived) {
                reports.take(ref, arrived);
            });
        monitor.start();
        spent.get_future().wait();
    }
    return 0;
}

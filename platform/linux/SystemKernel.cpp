#include "platform/linux/LinuxKernel.h"

#include <QDebug>
#include <QFileInfo>

#include <fcntl.h>
#include <libudev.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace vexa::pc::platform {

namespace {

constexpr const char* kSubsystem = "video4linux";
// Present while the udev daemon runs; without it no "udev" events are ever sent.
constexpr const char* kUdevControl = "/run/udev/control";

int failure()
{
    return -errno;
}

struct UdevDeleter
{
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_monitor* m) const { udev_monitor_unref(m); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

UdevEvent::Action actionOf(const char* action)
{
    const QByteArray text(action != nullptr ? action : "");
    if (text == "add")
        return UdevEvent::Action::Add;
    if (text == "remove")
        return UdevEvent::Action::Remove;
    return UdevEvent::Action::Other;
}

class SystemUdevMonitor final : public UdevMonitorSource
{
public:
    SystemUdevMonitor(UdevPtr<udev> context, UdevPtr<udev_monitor> monitor)
        : m_context(std::move(context))
        , m_monitor(std::move(monitor))
    {
    }

    int fd() const override { return udev_monitor_get_fd(m_monitor.get()); }

    std::optional<UdevEvent> receive() override
    {
        const UdevPtr<udev_device> device(udev_monitor_receive_device(m_monitor.get()));
        if (!device)
            return std::nullopt;
        UdevEvent event;
        event.action = actionOf(udev_device_get_action(device.get()));
        event.syspath = QString::fromLocal8Bit(udev_device_get_syspath(device.get()));
        return event;
    }

private:
    UdevPtr<udev> m_context;
    UdevPtr<udev_monitor> m_monitor;
};

class SystemKernel final : public LinuxKernel
{
public:
    int open(const QByteArray& path, int flags) override
    {
        int fd = -1;
        do {
            fd = ::open(path.constData(), flags | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        return fd < 0 ? failure() : fd;
    }

    int access(const QByteArray& path, int mode) override
    {
        return ::access(path.constData(), mode) < 0 ? failure() : 0;
    }

    int close(int fd) override { return ::close(fd) < 0 ? failure() : 0; }

    int ioctl(int fd, unsigned long request, void* argument) override
    {
        int result = -1;
        do {
            result = ::ioctl(fd, request, argument);
        } while (result < 0 && errno == EINTR);
        return result < 0 ? failure() : result;
    }

    int poll(pollfd* fds, nfds_t count, int timeoutMs) override
    {
        const int result = ::poll(fds, count, timeoutMs);
        // An interrupted wait counts as one that ended without events: callers loop anyway.
        if (result < 0 && errno == EINTR)
            return 0;
        return result < 0 ? failure() : result;
    }

    void* mmap(size_t length, int prot, int flags, int fd, off_t offset, int* error) override
    {
        void* address = ::mmap(nullptr, length, prot, flags, fd, offset);
        if (address != MAP_FAILED)
            return address;
        if (error != nullptr)
            *error = failure();
        return nullptr;
    }

    int munmap(void* address, size_t length) override
    {
        return ::munmap(address, length) < 0 ? failure() : 0;
    }

    QString sysfsRoot() const override { return QStringLiteral("/sys"); }

    QStringList video4linuxDevices() override
    {
        QStringList syspaths;
        const UdevPtr<udev> context(udev_new());
        const UdevPtr<udev_enumerate> enumerate(context ? udev_enumerate_new(context.get())
                                                        : nullptr);
        if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), kSubsystem) < 0
            || udev_enumerate_add_match_is_initialized(enumerate.get()) < 0
            || udev_enumerate_scan_devices(enumerate.get()) < 0) {
            qDebug() << "udev enumeration of video4linux devices failed";
            return syspaths;
        }
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) syspaths
            << QString::fromLocal8Bit(udev_list_entry_get_name(entry));
        return syspaths;
    }

    std::unique_ptr<UdevMonitorSource> video4linuxMonitor() override
    {
        UdevPtr<udev> context(udev_new());
        UdevPtr<udev_monitor> monitor(context ? udev_monitor_new_from_netlink(context.get(), "udev")
                                              : nullptr);
        if (!monitor
            || udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), kSubsystem, nullptr)
                   < 0
            || udev_monitor_enable_receiving(monitor.get()) < 0) {
            qInfo() << "No udev monitor: cameras plugged in later are seen after a restart";
            return nullptr;
        }
        if (!QFileInfo::exists(QString::fromLatin1(kUdevControl)))
            qInfo() << "The udev daemon is not running: cameras plugged in later are seen after a "
                       "restart";
        return std::make_unique<SystemUdevMonitor>(std::move(context), std::move(monitor));
    }
};

}  // namespace

std::shared_ptr<LinuxKernel> systemKernel()
{
    static const std::shared_ptr<LinuxKernel> kernel = std::make_shared<SystemKernel>();
    return kernel;
}

}  // namespace vexa::pc::platform

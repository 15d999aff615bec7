#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>

namespace vexa::pc::platform {

// One device event of the udev monitor.
struct UdevEvent
{
    enum class Action { Add, Remove, Other };
    Action action = Action::Other;
    QString syspath;  // absolute, under LinuxKernel::sysfsRoot()
};

// A udev monitor of video4linux devices. Its descriptor is waited on with LinuxKernel::poll.
class UdevMonitorSource
{
public:
    virtual ~UdevMonitorSource() = default;
    virtual int fd() const = 0;
    // The next waiting event; nothing when none is waiting.
    virtual std::optional<UdevEvent> receive() = 0;
};

// Everything the linux backend asks of the kernel, in one narrow seam, so that tests can put an
// emulated uvcvideo device behind it. Calls return a non-negative result or -errno; none
// touches the global errno of the caller. Thread-safe.
class LinuxKernel
{
public:
    virtual ~LinuxKernel() = default;

    virtual int open(const QByteArray& path, int flags) = 0;
    // Whether this user may open `path` as `mode` (R_OK, W_OK) says: 0 or -errno. Unlike an
    // open, it does not wake the device.
    virtual int access(const QByteArray& path, int mode) = 0;
    virtual int close(int fd) = 0;
    virtual int ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual int poll(pollfd* fds, nfds_t count, int timeoutMs) = 0;
    // A shared mapping of `length` bytes at `offset` of `fd`; null with -errno in `error`.
    virtual void* mmap(size_t length, int prot, int flags, int fd, off_t offset, int* error) = 0;
    virtual int munmap(void* address, size_t length) = 0;

    // Where sysfs is mounted ("/sys"); device syspaths lie below it.
    virtual QString sysfsRoot() const = 0;
    // The bytes of a sysfs file, at most `limit`; empty when it cannot be read. The file system's
    // unless a kernel keeps its sysfs elsewhere.
    virtual QByteArray readSysfsFile(const QString& path, qint64 limit);
    // `path` with every link, "." and ".." resolved; empty when nothing is there.
    virtual QString canonicalSysfsPath(const QString& path);
    // Syspaths of every video4linux device now present that udev has finished setting up (its
    // rules have run, so node permissions are in place).
    virtual QStringList video4linuxDevices() = 0;
    // A monitor of video4linux arrivals and departures as udev announces them (after its rules
    // ran, so node permissions are in place); null when none can be created.
    virtual std::unique_ptr<UdevMonitorSource> video4linuxMonitor() = 0;
};

// The real kernel: system calls, /sys and libudev.
std::shared_ptr<LinuxKernel> systemKernel();

}  // namespace vexa::pc::platform

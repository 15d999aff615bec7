#pragma once

#include "platform/linux/LinuxKernel.h"

#include <cerrno>
#include <functional>
#include <memory>

namespace vexa::pc::fuzz {

// A kernel for the linux backend whose answers the target gives: the video4linux devices are the
// syspaths it lists, and every sysfs read, ioctl, poll, mapping and udev monitor goes to its
// handler. Opening a node always gives descriptor 3. Without a handler sysfs is the file system
// below the root given, there is no udev monitor, polling fails and nothing can be mapped.
class FuzzKernel final : public platform::LinuxKernel
{
public:
    using IoctlHandler = std::function<int(unsigned long request, void* argument)>;
    using PollHandler = std::function<int(pollfd* fds, nfds_t count)>;
    // A mapping of `length` bytes, or null with -errno in `error`; unmapped by the unmap handler.
    using MapHandler = std::function<void*(size_t length, int* error)>;
    using UnmapHandler = std::function<int(void* address, size_t length)>;
    using MonitorFactory = std::function<std::unique_ptr<platform::UdevMonitorSource>()>;
    using SysfsReader = std::function<QByteArray(const QString& path, qint64 limit)>;
    using SysfsResolver = std::function<QString(const QString& path)>;

    void setSysfs(const QString& root, const QStringList& devices)
    {
        m_root = root;
        m_devices = devices;
    }
    void setSysfsFiles(SysfsReader read, SysfsResolver resolve)
    {
        m_readSysfs = std::move(read);
        m_resolveSysfs = std::move(resolve);
    }
    void setAccess(int result) { m_access = result; }
    void setIoctl(IoctlHandler handler) { m_ioctl = std::move(handler); }
    void setPoll(PollHandler handler) { m_poll = std::move(handler); }
    void setMapping(MapHandler map, UnmapHandler unmap)
    {
        m_map = std::move(map);
        m_unmap = std::move(unmap);
    }
    void setMonitor(MonitorFactory factory) { m_monitor = std::move(factory); }

    int open(const QByteArray&, int) override { return kFd; }
    int access(const QByteArray&, int) override { return m_access; }
    int close(int) override { return 0; }
    int ioctl(int, unsigned long request, void* argument) override
    {
        return m_ioctl ? m_ioctl(request, argument) : -ENOTTY;
    }
    int poll(pollfd* fds, nfds_t count, int) override
    {
        return m_poll ? m_poll(fds, count) : -EINVAL;
    }
    void* mmap(size_t length, int, int, int, off_t, int* error) override
    {
        int ignored = 0;
        int* result = error != nullptr ? error : &ignored;
        if (m_map)
            return m_map(length, result);
        *result = -ENODEV;
        return nullptr;
    }
    int munmap(void* address, size_t length) override
    {
        return m_unmap ? m_unmap(address, length) : -EINVAL;
    }
    QString sysfsRoot() const override { return m_root; }
    QByteArray readSysfsFile(const QString& path, qint64 limit) override
    {
        return m_readSysfs ? m_readSysfs(path, limit) : LinuxKernel::readSysfsFile(path, limit);
    }
    QString canonicalSysfsPath(const QString& path) override
    {
        return m_resolveSysfs ? m_resolveSysfs(path) : LinuxKernel::canonicalSysfsPath(path);
    }
    QStringList video4linuxDevices() override { return m_devices; }
    std::unique_ptr<platform::UdevMonitorSource> video4linuxMonitor() override
    {
        return m_monitor ? m_monitor() : nullptr;
    }

    static constexpr int kFd = 3;

private:
    QString m_root;
    QStringList m_devices;
    int m_access = 0;
    SysfsReader m_readSysfs;
    SysfsResolver m_resolveSysfs;
    IoctlHandler m_ioctl;
    PollHandler m_poll;
    MapHandler m_map;
    UnmapHandler m_unmap;
    MonitorFactory m_monitor;
};

}  // namespace vexa::pc::fuzz

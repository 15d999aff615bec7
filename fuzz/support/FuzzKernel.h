#pragma once

#include "platform/linux/LinuxKernel.h"

#include <cerrno>
#include <functional>

namespace vexa::pc::fuzz {

// A kernel for the linux backend whose answers the target gives: sysfs is a folder of the
// target's making, the video4linux devices are the syspaths it lists, and every ioctl goes to
// its handler. Opening a node always gives descriptor 3; there is no udev monitor, no polling and
// no mapping.
class FuzzKernel final : public platform::LinuxKernel
{
public:
    using IoctlHandler = std::function<int(unsigned long request, void* argument)>;

    void setSysfs(const QString& root, const QStringList& devices)
    {
        m_root = root;
        m_devices = devices;
    }
    void setAccess(int result) { m_access = result; }
    void setIoctl(IoctlHandler handler) { m_ioctl = std::move(handler); }

    int open(const QByteArray&, int) override { return kFd; }
    int access(const QByteArray&, int) override { return m_access; }
    int close(int) override { return 0; }
    int ioctl(int, unsigned long request, void* argument) override
    {
        return m_ioctl ? m_ioctl(request, argument) : -ENOTTY;
    }
    int poll(pollfd*, nfds_t, int) override { return -EINVAL; }
    void* mmap(size_t, int, int, int, off_t, int* error) override
    {
        if (error != nullptr)
            *error = -ENODEV;
        return nullptr;
    }
    int munmap(void*, size_t) override { return -EINVAL; }
    QString sysfsRoot() const override { return m_root; }
    QStringList video4linuxDevices() override { return m_devices; }
    std::unique_ptr<platform::UdevMonitorSource> video4linuxMonitor() override { return nullptr; }

    static constexpr int kFd = 3;

private:
    QString m_root;
    QStringList m_devices;
    int m_access = 0;
    IoctlHandler m_ioctl;
};

}  // namespace vexa::pc::fuzz

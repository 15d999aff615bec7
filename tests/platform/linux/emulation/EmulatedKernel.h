#pragma once

#include "platform/linux/LinuxKernel.h"
#include "tests/platform/linux/emulation/EmulatedSysfs.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QWaitCondition>

#include <memory>
#include <vector>

namespace vexa::pc::sim {
class SimBackend;
}

namespace vexa::pc::test {

class EmulatedBusBandwidth;
class EmulatedUvcDevice;
struct MonitorQueue;

// A kernel with uvcvideo for the linux backend, whose USB cameras are the simulated bus's: each
// camera on the bus appears as a USB device in an emulated sysfs tree with two video4linux nodes,
// announced to udev monitors, and leaves the same way when it leaves the bus. The nodes' calls
// go to an EmulatedUvcDevice. Every call that the camera code causes reaches the simulated
// camera through the bus, so it is traced there as with the sim backend. Thread-safe.
class EmulatedKernel final : public platform::LinuxKernel
{
public:
    explicit EmulatedKernel(sim::SimBackend& sim);
    ~EmulatedKernel() override;

    // Lets go of the simulated bus, which must outlive the kernel until then; every device is
    // gone afterwards.
    void shutdown();

    int open(const QByteArray& path, int flags) override;
    int access(const QByteArray& path, int mode) override;
    int close(int fd) override;
    int ioctl(int fd, unsigned long request, void* argument) override;
    int poll(pollfd* fds, nfds_t count, int timeoutMs) override;
    void* mmap(size_t length, int prot, int flags, int fd, off_t offset, int* error) override;
    int munmap(void* address, size_t length) override;
    QString sysfsRoot() const override;
    QStringList video4linuxDevices() override;
    std::unique_ptr<platform::UdevMonitorSource> video4linuxMonitor() override;

    // Waits until the camera at `locationId` has (or no longer has) its nodes.
    bool waitPresent(uint32_t locationId, int timeoutMs = 5000);
    bool waitAbsent(uint32_t locationId, int timeoutMs = 5000);

    // Knobs, each for the devices that appear from now on at `locationId`.
    void denyAccess(uint32_t locationId, bool deny);
    // Replaces the descriptors the camera at `locationId` answers, present or to come; its sysfs
    // file shows them as the kernel writes them.
    void replaceDescriptors(uint32_t locationId, const QByteArray& descriptors);
    // Whether video4linuxMonitor() gives a monitor.
    void setMonitorAvailable(bool available);

    // The device of the camera at `locationId`; null when it has none.
    std::shared_ptr<EmulatedUvcDevice> device(uint32_t locationId) const;
    QByteArray captureNode(uint32_t locationId) const;
    int openFiles() const;
    // How often a node has been opened so far.
    int opens() const;

private:
    struct Present
    {
        std::shared_ptr<EmulatedUvcDevice> device;
        EmulatedSysfs::Camera sysfs;
        QStringList syspaths;
    };
    struct OpenFile
    {
        std::shared_ptr<EmulatedUvcDevice> device;
        int node = 0;
    };

    void onBusEvent(uint32_t locationId, bool arrived);
    void arrive(uint32_t locationId);
    void leave(uint32_t locationId);
    void announce(const QStringList& syspaths, bool added);
    QStringList freeNodes();
    std::shared_ptr<OpenFile> file(int fd) const;

    sim::SimBackend* m_sim;
    // Every camera is on one high-speed bus.
    const std::shared_ptr<EmulatedBusBandwidth> m_bus;
    QTemporaryDir m_dir;
    QString m_root;
    EmulatedSysfs m_sysfs;
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    QMap<uint32_t, Present> m_present;
    QMap<QByteArray, std::pair<std::shared_ptr<EmulatedUvcDevice>, int>>
        m_nodes;  // device file -> device, node
    QHash<int, std::shared_ptr<OpenFile>> m_files;
    int m_nextFd = 1000;
    int m_opens = 0;
    QSet<uint32_t> m_denied;
    QMap<uint32_t, QByteArray> m_descriptors;
    bool m_monitorAvailable = true;
    std::vector<std::weak_ptr<MonitorQueue>> m_monitors;
};

}  // namespace vexa::pc::test

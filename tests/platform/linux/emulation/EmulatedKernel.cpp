#include "tests/platform/linux/emulation/EmulatedKernel.h"

#include "sim/bus/SimBackend.h"
#include "tests/platform/linux/emulation/EmulatedUvcDevice.h"
#include "tests/platform/linux/emulation/UsbDescriptorBuilder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>

namespace vexa::pc::test {

// The events one udev monitor has not received yet; its descriptor is readable while there are
// any.
struct MonitorQueue
{
    MonitorQueue()
        : eventFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
    }
    ~MonitorQueue() { ::close(eventFd); }

    void post(const platform::UdevEvent& event)
    {
        QMutexLocker locker(&mutex);
        events.push_back(event);
        const uint64_t one = 1;
        (void)!::write(eventFd, &one, sizeof one);
    }

    QMutex mutex;
    std::deque<platform::UdevEvent> events;
    const int eventFd;
};

namespace {

class EmulatedMonitor final : public platform::UdevMonitorSource
{
public:
    explicit EmulatedMonitor(std::shared_ptr<MonitorQueue> queue)
        : m_queue(std::move(queue))
    {
    }

    int fd() const override { return m_queue->eventFd; }

    std::optional<platform::UdevEvent> receive() override
    {
        QMutexLocker locker(&m_queue->mutex);
        if (m_queue->events.empty()) {
            uint64_t count = 0;
            (void)!::read(m_queue->eventFd, &count, sizeof count);
            return std::nullopt;
        }
        const platform::UdevEvent event = m_queue->events.front();
        m_queue->events.pop_front();
        return event;
    }

private:
    const std::shared_ptr<MonitorQueue> m_queue;
};

}  // namespace

EmulatedKernel::EmulatedKernel(sim::SimBackend& sim)
    : m_sim(&sim)
    , m_bus(std::make_shared<EmulatedBusBandwidth>())
    , m_root(QDir(m_dir.path()).canonicalPath())
    , m_sysfs(m_root)
{
    // The bus reports the cameras present now and every later change, in order, from its
    // monitor thread: the emulated kernel follows it like the real one follows the hardware.
    sim.bus().startMonitor([this](const platform::UsbDeviceRef& ref, bool arrived) {
        onBusEvent(ref.locationId, arrived);
    });
}

EmulatedKernel::~EmulatedKernel()
{
    shutdown();
}

void EmulatedKernel::shutdown()
{
    sim::SimBackend* sim = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        std::swap(sim, m_sim);
    }
    if (sim == nullptr)
        return;
    sim->bus().stopMonitor();
    QList<uint32_t> present;
    {
        QMutexLocker locker(&m_mutex);
        present = m_present.keys();
    }
    for (const uint32_t locationId : present)
        leave(locationId);
}

void EmulatedKernel::onBusEvent(uint32_t locationId, bool arrived)
{
    if (arrived)
        arrive(locationId);
    else
        leave(locationId);
}

QStringList EmulatedKernel::freeNodes()
{
    for (int first = 0;; first += EmulatedUvcDevice::kNodes) {
        QStringList nodes;
        for (int i = 0; i < EmulatedUvcDevice::kNodes; ++i)
            nodes << QStringLiteral("video%1").arg(first + i);
        const bool taken = std::any_of(nodes.begin(), nodes.end(), [this](const QString& node) {
            return m_nodes.contains("/dev/" + node.toLatin1());
        });
        if (!taken)
            return nodes;
    }
}

void EmulatedKernel::arrive(uint32_t locationId)
{
    QMutexLocker locker(&m_mutex);
    const std::shared_ptr<sim::SimCamera> camera =
        m_sim != nullptr ? m_sim->bus().camera(locationId) : nullptr;
    if (!camera || m_present.contains(locationId))
        return;
    EmulatedCamera link{camera, camera->bootCount(),
                        std::dynamic_pointer_cast<sim::SimVideoControl>(
                            m_sim->bus().openVideoControl(sim::SimBus::refOf(*camera)))};
    if (!link.traced)
        return;  // gone again already
    sim::SimCapture* capture = &m_sim->simCapture();
    Present present;
    present.device = std::make_shared<EmulatedUvcDevice>(
        link, [capture] { return capture->frameRate(); }, m_bus);
    present.sysfs.locationId = locationId;
    present.sysfs.vendorId = camera->vendorId();
    present.sysfs.productId = camera->productId();
    present.sysfs.product = QStringLiteral("KALVEN ") + camera->modelName();
    present.sysfs.descriptors = EmulatedSysfs::asKernelWrites(m_descriptors.value(
        locationId, UsbDescriptorBuilder::camera(camera->vendorId(), camera->productId(),
                                                 camera->classDescriptors())));
    present.sysfs.nodes = freeNodes();
    present.syspaths = m_sysfs.add(present.sysfs);
    for (int i = 0; i < present.sysfs.nodes.size(); ++i)
        m_nodes.insert("/dev/" + present.sysfs.nodes[i].toLatin1(), {present.device, i});
    m_present.insert(locationId, present);
    announce(present.syspaths, true);
    m_changed.wakeAll();
}

void EmulatedKernel::leave(uint32_t locationId)
{
    QMutexLocker locker(&m_mutex);
    const Present present = m_present.take(locationId);
    if (!present.device)
        return;
    present.device->disconnect();
    for (const QString& node : present.sysfs.nodes)
        m_nodes.remove("/dev/" + node.toLatin1());
    m_sysfs.remove(present.sysfs);
    announce(present.syspaths, false);
    m_changed.wakeAll();
}

void EmulatedKernel::announce(const QStringList& syspaths, bool added)
{
    for (const std::weak_ptr<MonitorQueue>& weak : m_monitors) {
        if (const std::shared_ptr<MonitorQueue> queue = weak.lock()) {
            for (const QString& syspath : syspaths)
                queue->post(
                    {added ? platform::UdevEvent::Action::Add : platform::UdevEvent::Action::Remove,
                     syspath});
        }
    }
}

int EmulatedKernel::open(const QByteArray& path, int)
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_nodes.find(path);
    if (it == m_nodes.end() || it->first->isGone())
        return -ENOENT;
    const uint32_t locationId = it->first->camera().camera->locationId();
    if (m_denied.contains(locationId))
        return -EACCES;
    const int fd = m_nextFd++;
    ++m_opens;
    m_files.insert(fd, std::make_shared<OpenFile>(OpenFile{it->first, it->second}));
    return fd;
}

int EmulatedKernel::access(const QByteArray& path, int)
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_nodes.find(path);
    if (it == m_nodes.end() || it->first->isGone())
        return -ENOENT;
    return m_denied.contains(it->first->camera().camera->locationId()) ? -EACCES : 0;
}

std::shared_ptr<EmulatedKernel::OpenFile> EmulatedKernel::file(int fd) const
{
    QMutexLocker locker(&m_mutex);
    return m_files.value(fd);
}

int EmulatedKernel::close(int fd)
{
    std::shared_ptr<OpenFile> file;
    {
        QMutexLocker locker(&m_mutex);
        file = m_files.take(fd);
    }
    if (!file)
        return -EBADF;
    file->device->release(file->node, fd);
    return 0;
}

int EmulatedKernel::ioctl(int fd, unsigned long request, void* argument)
{
    const std::shared_ptr<OpenFile> file = this->file(fd);
    return file ? file->device->ioctl(file->node, fd, request, argument) : -EBADF;
}

// The backend waits on one descriptor at a time: a device node, or a monitor's real eventfd.
int EmulatedKernel::poll(pollfd* fds, nfds_t count, int timeoutMs)
{
    if (count == 1) {
        if (const std::shared_ptr<OpenFile> file = this->file(fds[0].fd)) {
            fds[0].revents = short(file->device->poll(file->node, fds[0].fd, timeoutMs)
                                   & (fds[0].events | POLLERR | POLLHUP));
            return fds[0].revents != 0 ? 1 : 0;
        }
    }
    const int result = ::poll(fds, count, timeoutMs);
    return result < 0 ? -errno : result;
}

void* EmulatedKernel::mmap(size_t length, int, int, int fd, off_t offset, int* error)
{
    const std::shared_ptr<OpenFile> file = this->file(fd);
    if (!file) {
        *error = -EBADF;
        return nullptr;
    }
    return file->device->mmap(file->node, fd, length, offset, error);
}

int EmulatedKernel::munmap(void* address, size_t length)
{
    QList<std::shared_ptr<OpenFile>> files;
    {
        QMutexLocker locker(&m_mutex);
        files = m_files.values();
    }
    for (const auto& file : files) {
        if (file->device->munmap(address, length) == 0)
            return 0;
    }
    return -EINVAL;
}

QString EmulatedKernel::sysfsRoot() const
{
    return m_root;
}

QStringList EmulatedKernel::video4linuxDevices()
{
    QMutexLocker locker(&m_mutex);
    QStringList syspaths;
    for (const Present& present : m_present) {
        if (!present.device->isGone())
            syspaths += present.syspaths;
    }
    return syspaths;
}

std::unique_ptr<platform::UdevMonitorSource> EmulatedKernel::video4linuxMonitor()
{
    QMutexLocker locker(&m_mutex);
    if (!m_monitorAvailable)
        return nullptr;
    auto queue = std::make_shared<MonitorQueue>();
    m_monitors.push_back(queue);
    return std::make_unique<EmulatedMonitor>(queue);
}

bool EmulatedKernel::waitPresent(uint32_t locationId, int timeoutMs)
{
    QMutexLocker locker(&m_mutex);
    QDeadlineTimer deadline(timeoutMs);
    while (!m_present.contains(locationId)) {
        if (!m_changed.wait(&m_mutex, deadline))
            return false;
    }
    return true;
}

bool EmulatedKernel::waitAbsent(uint32_t locationId, int timeoutMs)
{
    QMutexLocker locker(&m_mutex);
    QDeadlineTimer deadline(timeoutMs);
    while (m_present.contains(locationId)) {
        if (!m_changed.wait(&m_mutex, deadline))
            return false;
    }
    return true;
}

void EmulatedKernel::denyAccess(uint32_t locationId, bool deny)
{
    QMutexLocker locker(&m_mutex);
    if (deny)
        m_denied.insert(locationId);
    else
        m_denied.remove(locationId);
}

void EmulatedKernel::replaceDescriptors(uint32_t locationId, const QByteArray& descriptors)
{
    QMutexLocker locker(&m_mutex);
    m_descriptors.insert(locationId, descriptors);
    if (m_present.contains(locationId)) {
        m_present[locationId].sysfs.descriptors = EmulatedSysfs::asKernelWrites(descriptors);
        QFile file(m_sysfs.usbDir(locationId) + QStringLiteral("/descriptors"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(m_present[locationId].sysfs.descriptors);
    }
}

void EmulatedKernel::setMonitorAvailable(bool available)
{
    QMutexLocker locker(&m_mutex);
    m_monitorAvailable = available;
}

std::shared_ptr<EmulatedUvcDevice> EmulatedKernel::device(uint32_t locationId) const
{
    QMutexLocker locker(&m_mutex);
    return m_present.value(locationId).device;
}

QByteArray EmulatedKernel::captureNode(uint32_t locationId) const
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_present.find(locationId);
    return it == m_present.end() ? QByteArray() : "/dev/" + it->sysfs.nodes.value(0).toLatin1();
}

int EmulatedKernel::openFiles() const
{
    QMutexLocker locker(&m_mutex);
    return m_files.size();
}

int EmulatedKernel::opens() const
{
    QMutexLocker locker(&m_mutex);
    return m_opens;
}

}  // namespace vexa::pc::test

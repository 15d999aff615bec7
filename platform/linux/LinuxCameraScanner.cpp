#include "platform/linux/LinuxCameraScanner.h"

#include "platform/linux/LinuxKernel.h"
#include "platform/linux/UsbLocationId.h"

#include <QDebug>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

#include <unistd.h>

#include <cerrno>

namespace vexa::pc::platform {

namespace {

// A text attribute is a short line; the descriptors of a device are at most a few
// configurations of at most 64 KiB each.
constexpr qint64 kMaxAttributeSize = 4096;
constexpr qint64 kMaxDescriptorsSize = 1 << 20;

QString attribute(LinuxKernel& kernel, const QString& dir, const char* name)
{
    return QString::fromLatin1(kernel.readSysfsFile(dir + QLatin1Char('/') + QLatin1String(name),
                                                    kMaxAttributeSize))
        .trimmed();
}

std::optional<int> number(LinuxKernel& kernel, const QString& dir, const char* name, int base)
{
    bool ok = false;
    const int value = attribute(kernel, dir, name).toInt(&ok, base);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The device file named by DEVNAME in the node's uevent, relative to /dev.
QByteArray deviceNode(LinuxKernel& kernel, const QString& syspath)
{
    static const QRegularExpression devName(
        QStringLiteral("^DEVNAME=([A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)*)$"));
    const QByteArray uevent = kernel.readSysfsFile(syspath + QStringLiteral("/uevent"),
                                                   kMaxAttributeSize);
    for (const QByteArray& line : uevent.split('\n')) {
        const QRegularExpressionMatch match = devName.match(QString::fromLatin1(line.trimmed()));
        if (match.hasMatch()
            && !match.captured(1).split(QLatin1Char('/')).contains(QStringLiteral("..")))
            return "/dev/" + match.captured(1).toLatin1();
    }
    return {};
}

bool isVideoControlInterface(LinuxKernel& kernel, const QString& interfaceDir)
{
    return number(kernel, interfaceDir, "bInterfaceClass", 16) == UsbDescriptorFile::kVideoClass
           && number(kernel, interfaceDir, "bInterfaceSubClass", 16)
                  == UsbDescriptorFile::kVideoControlSubclass;
}

UsbDeviceRef refOf(LinuxKernel& kernel, const QString& syspath, const QString& usbDir)
{
    UsbDeviceRef ref;
    ref.locationId = UsbLocationId::fromTopology(number(kernel, usbDir, "busnum", 10).value_or(0),
                                                 attribute(kernel, usbDir, "devpath"));
    ref.vendorId = number(kernel, usbDir, "idVendor", 16).value_or(UsbDeviceRef::kNoId);
    ref.productId = number(kernel, usbDir, "idProduct", 16).value_or(UsbDeviceRef::kNoId);
    ref.name = attribute(kernel, usbDir, "product");
    if (ref.name.isEmpty())
        ref.name = QFileInfo(usbDir).fileName();
    ref.backendKey = QLatin1String(LinuxCameraScanner::kKeyPrefix) + syspath;
    return ref;
}

}  // namespace

LinuxCameraScanner::LinuxCameraScanner(std::shared_ptr<LinuxKernel> kernel)
    : m_kernel(std::move(kernel))
{
}

QList<LinuxCamera> LinuxCameraScanner::cameras()
{
    QList<LinuxCamera> found;
    for (const QString& syspath : m_kernel->video4linuxDevices()) {
        if (std::optional<LinuxCamera> camera = this->camera(syspath))
            found.append(*camera);
    }
    return found;
}

std::optional<LinuxCamera> LinuxCameraScanner::camera(const QString& syspath)
{
    std::optional<LinuxCamera> camera = describe(m_kernel->canonicalSysfsPath(syspath));
    if (!camera || !mayOpen(*camera))
        return std::nullopt;
    return camera;
}

std::optional<LinuxCamera> LinuxCameraScanner::cameraOf(const UsbDeviceRef& ref)
{
    const QString prefix = QLatin1String(kKeyPrefix);
    if (!ref.backendKey.startsWith(prefix))
        return std::nullopt;
    std::optional<LinuxCamera> found = camera(ref.backendKey.mid(prefix.size()));
    if (!found || found->ref != ref)
        return std::nullopt;
    return found;
}

QString LinuxCameraScanner::uniqueIdOf(const UsbDeviceRef& ref)
{
    return QString::asprintf("0x%x%04x%04x", unsigned(ref.locationId),
                             unsigned(ref.vendorId & 0xFFFF), unsigned(ref.productId & 0xFFFF));
}

std::optional<LinuxCamera> LinuxCameraScanner::describe(const QString& syspath)
{
    // The capture node of a uvcvideo camera has index 0; its metadata node has another.
    LinuxKernel& kernel = *m_kernel;
    if (syspath.isEmpty() || number(kernel, syspath, "index", 10) != 0)
        return std::nullopt;
    const QString interfaceDir = kernel.canonicalSysfsPath(syspath + QStringLiteral("/device"));
    if (interfaceDir.isEmpty() || !isVideoControlInterface(kernel, interfaceDir))
        return std::nullopt;
    const QString usbDir = QFileInfo(interfaceDir).path();
    const std::optional<int> configuration = number(kernel, usbDir, "bConfigurationValue", 10);
    const std::optional<int> interfaceNumber = number(kernel, interfaceDir, "bInterfaceNumber", 16);
    if (!configuration || *configuration < 1 || *configuration > 255)
        return std::nullopt;

    LinuxCamera camera;
    camera.syspath = syspath;
    camera.node = deviceNode(kernel, syspath);
    camera.ref = refOf(kernel, syspath, usbDir);
    if (camera.node.isEmpty())
        return std::nullopt;
    QString error;
    const std::optional<VideoControlInterface> interface = UsbDescriptorFile::videoControl(
        kernel.readSysfsFile(usbDir + QStringLiteral("/descriptors"), kMaxDescriptorsSize),
        static_cast<uint8_t>(*configuration),
        interfaceNumber ? std::optional<uint8_t>(static_cast<uint8_t>(*interfaceNumber))
                        : std::nullopt,
        &error);
    if (!interface) {
        warnOnce(usbDir, QStringLiteral(
                             "Ignoring the USB camera %1 (%2): its descriptors cannot be read: %3")
                             .arg(camera.ref.name, usbDir, error));
        return std::nullopt;
    }
    camera.interface = *interface;
    return camera;
}

// Asked of the permissions rather than by opening the node: an open wakes the camera from
// autosuspend, and a scan looks at every camera, not only ours.
bool LinuxCameraScanner::mayOpen(const LinuxCamera& camera)
{
    const int result = m_kernel->access(camera.node, R_OK | W_OK);
    if (result == 0)
        return true;
    if (result == -EACCES || result == -EPERM) {
        warnOnce(
            QString::fromLatin1(camera.node),
            QStringLiteral(
                "Ignoring the camera %1: no permission to open %2. The system gives cameras to the "
                "user of the active local session (the \"uaccess\" udev tag): run KALVEN Vistrel "
                "in that session, not over ssh or as another user, or add the user to the "
                "\"video\" group and log in again.")
                .arg(camera.ref.name, QString::fromLatin1(camera.node)));
    } else {
        qDebug() << "Cannot open" << camera.node << ":" << -result;
    }
    return false;
}

void LinuxCameraScanner::warnOnce(const QString& key, const QString& message)
{
    QMutexLocker locker(&m_mutex);
    if (m_warned.contains(key))
        return;
    m_warned.insert(key);
    qWarning().noquote() << message;
}

}  // namespace vexa::pc::platform

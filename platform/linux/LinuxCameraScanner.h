#pragma once

#include "platform/UsbDeviceRef.h"
#include "platform/linux/UsbDescriptorFile.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace vexa::pc::platform {

class LinuxKernel;

// A USB camera bound to uvcvideo, as sysfs describes it.
struct LinuxCamera
{
    UsbDeviceRef ref;
    QString syspath;  // of the capture node, also the ref's backend key without its prefix
    QByteArray node;  // the capture node's device file, "/dev/video0"
    VideoControlInterface interface;
};

// Finds the cameras among the video4linux devices: a device counts when it is the capture node
// (index 0) of a USB video-control interface whose device's descriptors can be read and whose
// node this user may open. What rules a camera out for a reason the user can mend (a damaged
// descriptors file, a node without access) is warned about once per device. Thread-safe.
class LinuxCameraScanner
{
public:
    static constexpr const char* kKeyPrefix = "linux:";

    explicit LinuxCameraScanner(std::shared_ptr<LinuxKernel> kernel);

    QList<LinuxCamera> cameras();
    // The camera whose capture node has this syspath; nothing when it is no camera (now).
    std::optional<LinuxCamera> camera(const QString& syspath);
    // The camera a backend key names.
    std::optional<LinuxCamera> cameraOf(const UsbDeviceRef& ref);

    // The unique id under which the camera code names a camera to the capture:
    // "0x" + location id + vendor id + product id, lower-case hex, the ids four digits each.
    static QString uniqueIdOf(const UsbDeviceRef& ref);

private:
    std::optional<LinuxCamera> describe(const QString& syspath);
    bool mayOpen(const LinuxCamera& camera);
    void warnOnce(const QString& key, const QString& message);

    const std::shared_ptr<LinuxKernel> m_kernel;
    QMutex m_mutex;
    QSet<QString> m_warned;
};

}  // namespace vexa::pc::platform

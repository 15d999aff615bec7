#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace vexa::pc::test {

// The part of sysfs the linux backend reads, for emulated cameras: the USB device (ids, bus
// number, device path, active configuration, raw descriptors), its video-control interface, and
// the interface's video4linux nodes, also listed under class/video4linux.
class EmulatedSysfs
{
public:
    struct Camera
    {
        uint32_t locationId = 0;
        uint16_t vendorId = 0;
        uint16_t productId = 0;
        QString product;
        QByteArray descriptors;  // as the device answers them: see asKernelWrites
        QStringList nodes;       // "video0", "video1": capture node first
    };

    explicit EmulatedSysfs(QString root);

    // The syspaths of the camera's nodes, in the order of Camera::nodes.
    QStringList add(const Camera& camera);
    void remove(const Camera& camera);

    // The `descriptors` file as the USB core writes it (drivers/usb/core/sysfs.c:862-898,
    // config.c:700-766) from what the device answers: the device descriptor's first 18 bytes
    // whatever its bLength, then each configuration up to the end of its last well-formed
    // descriptor (wTotalLength as the core recounts it). `device` holds the device descriptor
    // (bLength bytes), then the configurations, each running to the next or to the end.
    static QByteArray asKernelWrites(const QByteArray& device);

    // Bus number and port path ("1.4") of a location id whose port fields are filled from the
    // top, as the simulated bus hands them out.
    static QString usbName(uint32_t locationId);
    QString usbDir(uint32_t locationId) const;

private:
    const QString m_root;
};

}  // namespace vexa::pc::test

#pragma once

#include "platform/HidDevices.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vexa::pc::platform {

// HID devices as the kernel lists them in sysfs: one entry per device, named
// "BUS:VENDOR:PRODUCT.INSTANCE" in hexadecimal ("0003:046D:C52B.0001"), whose "uevent" file
// carries "HID_ID=BUS:VENDOR:PRODUCT" with eight hexadecimal digits a field
// ("HID_ID=0003:0000046D:0000C52B"). The root is a parameter so tests can list a fake tree.
class LinuxHidDevices final : public HidDevices
{
public:
    static constexpr const char* kDefaultRoot = "/sys/bus/hid/devices";

    explicit LinuxHidDevices(QString root = QString::fromLatin1(kDefaultRoot));

    // Entries in name order; an entry whose ids can be read neither from its uevent nor from
    // its name is left out. A missing root gives an empty list.
    QList<uint32_t> list() override;

    // (productId << 16) | vendorId of one entry: from HID_ID in `uevent` when it is there and
    // well-formed, else from the entry's name; nothing when neither holds the ids.
    static std::optional<uint32_t> parseEntry(const QString& name, const QByteArray& uevent);

private:
    QString m_root;
};

}  // namespace vexa::pc::platform

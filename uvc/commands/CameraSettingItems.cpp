#include "uvc/commands/CameraSettingItems.h"

#include "uvc/commands/WireValues.h"
#include "uvc/device/DeviceState.h"
#include "uvc/transport/XuSelectors.h"

#include <QDebug>
#include <QMessageLogger>

#include <algorithm>
#include <cstring>

namespace vexa::pc {

// One setting item: id, value length, the name its log lines carry, and whether a successful
// write is logged.
struct SettingItem
{
    uint8_t id;
    uint8_t length;
    const char* name;
    bool logsSuccess;
};

namespace {

constexpr SettingItem kMediaMode{0x00, 1, "cameraSetMediaMode", true};
constexpr SettingItem kHdr{0x01, 1, "cameraSetHdr", true};
constexpr SettingItem kFaceAE{0x03, 1, "cameraSetFaceAE", true};
constexpr SettingItem kFov{0x04, 1, "cameraSetFov", true};
constexpr SettingItem kBgMode{0x05, 1, "cameraSetBgMode", false};
constexpr SettingItem kMaskLevel{0x06, 1, "cameraSetMaskLevel", false};
constexpr SettingItem kButtonMode{0x07, 1, "cameraSetButtonMode", false};
constexpr SettingItem kButtonAction{0x08, 3, "cameraSetCustomizeButtonAction", false};
constexpr SettingItem kNoiseCancellation{0x0A, 1, "cameraSetNoiseCancellation", true};
constexpr SettingItem kSuspendTime{0x0B, 2, "cameraSetSuspendTime", true};
constexpr SettingItem kVerticalMode{0x0C, 1, "cameraSetVerticalMode", true};
constexpr SettingItem kAutoFramingMode{0x0D, 2, "cameraSetAutoFramingMode", true};
constexpr SettingItem kImageReplace{0x0E, 2, "cameraSetImageReplace", true};
constexpr SettingItem kBgColor{0x10, 1, "cameraSetBgColor", false};
constexpr SettingItem kBgEnable{0x11, 1, "cameraSetBgEnable", false};
constexpr SettingItem kPortraitMode{0x12, 1, "cameraSetPortraitMode", true};

constexpr int kItemHeader = 2;  // item id, value length

}  // namespace

CameraSettingItems::CameraSettingItems(DeviceChannel& channel)
    : m_sender(channel)
{
}

int CameraSettingItems::write(const SettingItem& item, const uint8_t* value,
                              const QList<int>& logged, const char* function)
{
    if (!m_sender.guards(DeviceState::GuardsAll, function))
        return -1;
    uint8_t record[XuSelector::kTransferSize] = {};
    record[0] = item.id;
    record[1] = item.length;
    std::memcpy(record + kItemHeader, value, item.length);
    const QMessageLogger log(nullptr, 0, function);
    if (m_sender.xuSet(XuSelector::kMainSettingItem, record) != XuSelector::kTransferSize) {
        log.critical() << item.name << int(item.id) << "failed";
        return -1;
    }
    if (item.logsSuccess) {
        QDebug line = log.debug();
        line << item.name;
        for (const int v : logged)
            line << v;
        line << "successfully";
    }
    return 0;
}

int CameraSettingItems::writeByte(const SettingItem& item, int value, const char* function)
{
    const uint8_t byte = static_cast<uint8_t>(value);
    return write(item, &byte, {value}, function);
}

int CameraSettingItems::cameraSetMediaMode(MediaMode mode)
{
    return writeByte(kMediaMode, mode, Q_FUNC_INFO);
}

int CameraSettingItems::cameraSetHdr(bool on)
{
    return writeByte(kHdr, on ? 1 : 0, Q_FUNC_INFO);
}

int CameraSettingItems::cameraSetFaceAE(int on)
{
    return writeByte(kFaceAE, on, Q_FUNC_INFO);
}

int CameraSettingItems::cameraSetFov(int fov)
{
    return writeByte(kFov, fov, Q_FUNC_INFO);
}

int CameraSettingItems::cameraSetBgMode(MediaBgMode mode)
{
    return writeByte(kBgMode, mode, Q_FUNC_INFO);
}

int CameraSettingItems::cameraSetMaskLevel(int level)
{
    return writeByte(kMaskLevel, std::clamp(level, 0, 100), Q_FUNC_INFO);
}

int CameraSettingItems::cameraSetButtonMode(int mode)
{
    return writeByte(kButtonMode, mode, Q_FUNC_INFO);
}

int CameraSettingItems::cameraSetCustomizeButtonAction(ButtonAction action)
{
    const uint8_t value[3] = {action.field0, action.field1, action.field2};
    return write(kButtonAction, value, {action.field0, action.field1, action.field2}, Q_FUNC_INFO);
}

int CameraSettingItems::cameraSetNoiseCancellation(int on)
{
    return writeByte(kNoiseCancellation, on, Q_FUNC_INFO);
}

int CameraSettingItems::cameraSetSuspendTime(int seconds)
{
    uint8_t value[2];
    wire::putU16(value, static_cast<uint16_t>(seconds));
    return write(kSuspendTime, value, {seconds}, Q_FUNC_INFO);
}

int CameraSettingItems::cameraSetVerticalMode(int mode)
{
    return writeByte(kVerticalMode, mode, Q_FUNC_INFO);
}

int CameraSettingItems::cameraSetAutoFramingMode(int8_t a, int8_t b)
{
    const uint8_t value[2] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
    return write(kAutoFramingMode, value, {a, b}, Q_FUNC_INFO);
}

int CameraSettingItems::cameraSetImageReplace(int a, int b)
{
    const uint8_t value[2] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
    return write(kImageReplace, value, {a, b}, Q_FUNC_INFO);
}

int CameraSettingItems::cameraSetBgColor(MediaBgModeColorType color)
{
    return writeByte(kBgColor, color, Q_FUNC_INFO);
}

int CameraSettingItems::cameraSetBgEnable(bool enable)
{
    return writeByte(kBgEnable, enable ? 0 : 1, Q_FUNC_INFO);
}

int CameraSettingItems::cameraSetPortraitMode(int on)
{
    return writeByte(kPortraitMode, on, Q_FUNC_INFO);
}

}  // namespace vexa::pc

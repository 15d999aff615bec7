#pragma once

#include "uvc/commands/ButtonAction.h"
#include "uvc/commands/CommandSender.h"
#include "uvc/commands/CommandTypes.h"

#include <QList>

#include <cstdint>

namespace vexa::pc {

class DeviceChannel;
struct SettingItem;

// The camera-setting items: each is one 60-byte SET_CUR on extension-unit selector 6 holding the
// item id, the value length and the value (little-endian), made at once from the calling
// thread. The camera reports most of them back in its status record. 0 when all 60 bytes were
// written, else -1. A command group of UvcDevice.
class CameraSettingItems : public CommandTypes
{
public:
    explicit CameraSettingItems(DeviceChannel& channel);

    int cameraSetMediaMode(MediaMode mode);
    int cameraSetHdr(bool on);
    // 1 face-priority exposure, 0 global exposure.
    int cameraSetFaceAE(int on);
    int cameraSetFov(int fov);
    int cameraSetBgMode(MediaBgMode mode);
    // Limited to 0..100.
    int cameraSetMaskLevel(int level);
    int cameraSetButtonMode(int mode);
    int cameraSetCustomizeButtonAction(ButtonAction action);
    int cameraSetNoiseCancellation(int on);
    // Auto-sleep time in seconds; a negative time switches auto sleep off and keeps the time.
    int cameraSetSuspendTime(int seconds);
    // 0 landscape, 1 portrait; the camera restarts to switch.
    int cameraSetVerticalMode(int mode);
    int cameraSetAutoFramingMode(int8_t a, int8_t b);
    int cameraSetImageReplace(int a, int b);
    int cameraSetBgColor(MediaBgModeColorType color);
    // The camera takes the inverted flag.
    int cameraSetBgEnable(bool enable);
    int cameraSetPortraitMode(int on);

private:
    // Writes `item` with `value` (as many bytes as the item's length); `logged` are the values
    // named in the log lines.
    int write(const SettingItem& item, const uint8_t* value, const QList<int>& logged,
              const char* function);
    int writeByte(const SettingItem& item, int value, const char* function);

    CommandSender m_sender;
};

}  // namespace vexa::pc

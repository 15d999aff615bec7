#pragma once

#include "uvc/device/UvcDevices.h"

#include <QJsonObject>
#include <QString>

namespace vexa::pc {

class UvcDevice;

// How the state and event reports write a camera's values, shared by every builder. The reads
// of a camera here never expose a value the camera did not give: a failed read reports the
// zero the output was initialised with.
class ReportValues
{
public:
    ReportValues() = delete;

    struct PanTilt
    {
        QString pan;
        QString tilt;
    };

    // The listed camera with this serial number when it is driven over USB (DevModeUvc); null
    // otherwise. The holder keeps the camera object alive while it reads it.
    static UvcDevices::DevicePtr usbCamera(const QString& sn);

    // "sn", "platform" and "version" of the camera's description for the server, as texts.
    static QJsonObject reportHead(UvcDevice& device);

    // A raw zoom value as the ratio the user sees: 1 to 2, or 1 to 4 on a 4K camera.
    static QString zoomRatio(UvcDevice& device, int raw);
    // Camera-terminal pan and tilt in arc seconds; "0" and "0" when they cannot be read.
    static PanTilt panTilt(UvcDevice& device);
    // The six picture settings ("white_balance" to "hue"), read from the camera now.
    static void addImageSettings(UvcDevice& device, QJsonObject& out);

    // "ON" or "OFF".
    static QString onOff(bool on);
    // "OFF" for 0 or less, else the seconds followed by "s".
    static QString autoSleep(int seconds);
    // "OFF" for 0, "50Hz" for 1, "60Hz" for any other value.
    static QString antiFlicker(int value);
    // "PRIVACY" for 4, "Sleep" for 3, "NORMAL" for any other value.
    static QString runState(int value);
    // "NORMAL" for 0, "HEADROOM" for 1, "MOTION" for any other value.
    static QString trackingMode(int mode);
};

}  // namespace vexa::pc

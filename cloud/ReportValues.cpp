#include "cloud/ReportValues.h"

#include "uvc/device/UvcDevice.h"

#include <array>
#include <functional>

namespace vexa::pc {

namespace {

// One picture setting: how to read it (its auto switch stays false where UVC has none) and
// the unit written after a manual value.
struct ImageSetting
{
    const char* key;
    std::function<int(UvcDevice&, bool&, int&)> read;
    const char* unit;
};

const std::array<ImageSetting, 6>& imageSettings()
{
    static const std::array<ImageSetting, 6> kSettings = {{
        {"white_balance",
         [](UvcDevice& d, bool& a, int& v) { return d.uvcWhiteBalanceTemperatureControlGet(a, v); },
         "K"},
        {"brightness", [](UvcDevice& d, bool&, int& v) { return d.uvcBrightnessControlGet(v); },
         ""},
        {"contrast", [](UvcDevice& d, bool& a, int& v) { return d.uvcContrastControlGet(a, v); },
         ""},
        {"saturation", [](UvcDevice& d, bool&, int& v) { return d.uvcSaturationControlGet(v); },
         ""},
        {"sharpness", [](UvcDevice& d, bool&, int& v) { return d.uvcSharpnessControlGet(v); }, ""},
        {"hue", [](UvcDevice& d, bool& a, int& v) { return d.uvcHueControlGet(a, v); }, ""},
    }};
    return kSettings;
}

}  // namespace

UvcDevices::DevicePtr ReportValues::usbCamera(const QString& sn)
{
    UvcDevices::DevicePtr device = UvcDevices::get().getDevBySn(sn);
    if (!device || device->devMode() != UvcDevice::DevModeUvc)
        return {};
    return device;
}

QJsonObject ReportValues::reportHead(UvcDevice& device)
{
    const QJsonObject info = device.getDevInfoForServer();
    QJsonObject out;
    for (const char* key : {"sn", "platform", "version"})
        out.insert(QLatin1String(key), info.value(QLatin1String(key)).toString());
    return out;
}

QString ReportValues::zoomRatio(UvcDevice& device, int raw)
{
    const double r = device.normalizedZoom(raw) / 100.0;
    return QString::number(device.is4K() ? 3 * r + 1 : r + 1, 'g', 6);
}

ReportValues::PanTilt ReportValues::panTilt(UvcDevice& device)
{
    int32_t pan = 0;
    int32_t tilt = 0;
    if (device.uvcPanTiltAbsoluteControlGet(pan, tilt) != 0)
        pan = tilt = 0;
    return {QString::number(pan), QString::number(tilt)};
}

void ReportValues::addImageSettings(UvcDevice& device, QJsonObject& out)
{
    for (const ImageSetting& setting : imageSettings()) {
        bool autoOn = false;
        int value = 0;
        setting.read(device, autoOn, value);
        out.insert(
            QLatin1String(setting.key),
            autoOn ? QStringLiteral("AUTO") : QString::number(value) + QLatin1String(setting.unit));
    }
}

QString ReportValues::onOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString ReportValues::autoSleep(int seconds)
{
    return seconds <= 0 ? QStringLiteral("OFF") : QString::number(seconds) + QLatin1Char('s');
}

QString ReportValues::antiFlicker(int value)
{
    switch (value) {
    case 0:
        return QStringLiteral("OFF");
    case 1:
        return QStringLiteral("50Hz");
    default:
        return QStringLiteral("60Hz");
    }
}

QString ReportValues::runState(int value)
{
    switch (value) {
    case 4:
        return QStringLiteral("PRIVACY");
    case 3:
        return QStringLiteral("Sleep");
    default:
        return QStringLiteral("NORMAL");
    }
}

QString ReportValues::trackingMode(int mode)
{
    switch (mode) {
    case 0:
        return QStringLiteral("NORMAL");
    case 1:
        return QStringLiteral("HEADROOM");
    default:
        return QStringLiteral("MOTION");
    }
}

}  // namespace vexa::pc

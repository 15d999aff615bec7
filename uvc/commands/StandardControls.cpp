#include "uvc/commands/StandardControls.h"

#include "uvc/commands/StandardControlAccess.h"
#include "uvc/commands/WireValues.h"
#include "uvc/device/DeviceState.h"

#include <QDebug>
#include <QMessageLogger>

namespace vexa::pc {

// One picture control: its value control, its auto switch if it has one, how the value widens
// and the name its range method logs.
struct ControlFamily
{
    enum class Auto { None, Flag, AeMode };

    UvcCtrlSelectorType value;
    UvcCtrlSelectorType autoControl;  // UvcCtrlEnd: none
    Auto autoKind;
    bool isSigned;
    const char* rangeName;
};

namespace {

using Auto = ControlFamily::Auto;

// AE_MODE bitmap values (UVC 1.5, 4.2.2.1.2).
constexpr uint8_t kAeManual = 1;
constexpr uint8_t kAeAuto = 2;
constexpr uint8_t kAeAperturePriority = 8;

const ControlFamily kFocus{UvcCtFocusAbsolute, UvcCtFocusAuto, Auto::Flag, false,
                           "uvcFocusRangeAbsGet"};
const ControlFamily kExposure{UvcCtExposureTimeAbsolute, UvcCtAeMode, Auto::AeMode, false,
                              "uvcExposureRangeAbsGet"};
const ControlFamily kBacklight{UvcPuBacklightCompensation, UvcCtrlEnd, Auto::None, false,
                               "uvcBacklightCompensationControlRangeGet"};
const ControlFamily kGain{UvcPuGain, UvcCtrlEnd, Auto::None, false, "uvcGainControlRangeGet"};
const ControlFamily kWhiteBalance{UvcPuWhiteBalanceTemperature, UvcPuWhiteBalanceTemperatureAuto,
                                  Auto::Flag, false,
                                  "uvcWhiteBalanceColorTemperatureControlRangeGet"};
const ControlFamily kBrightness{UvcPuBrightness, UvcCtrlEnd, Auto::None, true, nullptr};
const ControlFamily kContrast{UvcPuContrast, UvcPuContrastAuto, Auto::Flag, false,
                              "uvcContrastControlRangeGet"};
const ControlFamily kSaturation{UvcPuSaturation, UvcCtrlEnd, Auto::None, false,
                                "uvcSaturationControlRangeGet"};
const ControlFamily kSharpness{UvcPuSharpness, UvcCtrlEnd, Auto::None, false,
                               "uvcSharpnessControlRangeGet"};
const ControlFamily kHue{UvcPuHue, UvcPuHueAuto, Auto::Flag, true, "uvcHueControlRangeGet"};

// A control value as the family reads it: 2 bytes signed or unsigned, 4 bytes unsigned.
int64_t widen(const ControlFamily& family, const uint8_t* bytes)
{
    if (CommandSender::controlLength(family.value) == 4)
        return wire::u32(bytes);
    return family.isSigned ? int64_t(wire::s16(bytes)) : int64_t(wire::u16(bytes));
}

void narrow(const ControlFamily& family, int value, uint8_t* bytes)
{
    if (CommandSender::controlLength(family.value) == 4)
        wire::putU32(bytes, static_cast<uint32_t>(value));
    else
        wire::putU16(bytes, static_cast<uint16_t>(value));
}

bool autoFromByte(Auto kind, uint8_t byte)
{
    return kind == Auto::AeMode ? byte == kAeAuto || byte == kAeAperturePriority : byte != 0;
}

uint8_t byteFromAuto(Auto kind, bool on)
{
    if (kind == Auto::AeMode)
        return on ? kAeAuto : kAeManual;
    return on ? 1 : 0;
}

}  // namespace

StandardControls::StandardControls(DeviceChannel& channel)
    : m_sender(channel)
{
}

int StandardControls::read(const ControlFamily& family, bool* autoOn, int& value,
                           const char* function)
{
    if (!m_sender.guards(DeviceState::GuardsAll, function))
        return -1;
    // An auto switch the platform cannot reach (uvcvideo has no V4L2 control for CONTRAST_AUTO)
    // reads as off: the value is still the camera's.
    if (family.autoKind != Auto::None && !m_sender.controlReachable(family.autoControl)) {
        if (autoOn)
            *autoOn = false;
    } else if (family.autoKind != Auto::None) {
        uint8_t byte = 0;
        if (m_sender.controlGet(family.autoControl, platform::UvcRequest::GetCur, &byte) != 1)
            return -1;
        if (autoOn)
            *autoOn = autoFromByte(family.autoKind, byte);
    } else if (autoOn) {
        *autoOn = false;
    }
    uint8_t bytes[4] = {};
    const int length = CommandSender::controlLength(family.value);
    if (m_sender.controlGet(family.value, platform::UvcRequest::GetCur, bytes) != length)
        return -1;
    value = wire::saturatedInt(widen(family, bytes));
    return 0;
}

int StandardControls::write(const ControlFamily& family, const bool* autoOn, int value,
                            const char* function)
{
    if (!m_sender.guards(DeviceState::GuardsAll, function))
        return -1;
    if (family.autoKind != Auto::None && autoOn) {
        const uint8_t byte = byteFromAuto(family.autoKind, *autoOn);
        if (m_sender.controlSet(family.autoControl, &byte) != 1)
            return -1;
        // In auto mode the camera chooses the value itself.
        if (*autoOn)
            return 0;
    }
    uint8_t bytes[4] = {};
    narrow(family, value, bytes);
    const int length = CommandSender::controlLength(family.value);
    return m_sender.controlSet(family.value, bytes) == length ? 0 : -1;
}

int StandardControls::range(const ControlFamily& family, CameraParamRange& r, const char* function)
{
    if (!m_sender.guards(DeviceState::GuardsAll, function))
        return -1;
    UvcUTCtrlRequest min, max, res, def;
    StandardControlAccess access(m_sender.channel());
    if (!access.getLowHighValueStepSizeDefaultValueForControl(&min, &max, &res, &def,
                                                              family.value)) {
        return -1;
    }
    r.min = widen(family, min.data);
    r.max = widen(family, max.data);
    r.step = widen(family, res.data);
    r.defaultValue = widen(family, def.data);
    QMessageLogger(nullptr, 0, function).debug()
        << family.rangeName << "range:" << r.min << r.max << r.step << r.defaultValue;
    return 0;
}

int StandardControls::uvcFocusGet(bool& autoOn, int& value)
{
    return read(kFocus, &autoOn, value, Q_FUNC_INFO);
}

int StandardControls::uvcFocusSet(bool autoOn, int value)
{
    return write(kFocus, &autoOn, value, Q_FUNC_INFO);
}

int StandardControls::uvcFocusRangeAbsGet(CameraParamRange& r)
{
    return range(kFocus, r, Q_FUNC_INFO);
}

int StandardControls::uvcExposureGet(bool& autoOn, int& value)
{
    return read(kExposure, &autoOn, value, Q_FUNC_INFO);
}

int StandardControls::uvcExposureSet(bool autoOn, int value)
{
    return write(kExposure, &autoOn, value, Q_FUNC_INFO);
}

int StandardControls::uvcExposureRangeAbsGet(CameraParamRange& r)
{
    return range(kExposure, r, Q_FUNC_INFO);
}

int StandardControls::uvcBacklightCompensationControlGet(bool& autoOn, int& value)
{
    return read(kBacklight, &autoOn, value, Q_FUNC_INFO);
}

int StandardControls::uvcBacklightCompensationControlSet(bool /*autoOn*/, int value)
{
    return write(kBacklight, nullptr, value, Q_FUNC_INFO);
}

int StandardControls::uvcBacklightCompensationControlRangeGet(CameraParamRange& r)
{
    return range(kBacklight, r, Q_FUNC_INFO);
}

int StandardControls::uvcGainControlGet(bool& autoOn, int& value)
{
    return read(kGain, &autoOn, value, Q_FUNC_INFO);
}

int StandardControls::uvcGainControlSet(bool /*autoOn*/, int value)
{
    return write(kGain, nullptr, value, Q_FUNC_INFO);
}

int StandardControls::uvcGainControlRangeGet(CameraParamRange& r)
{
    return range(kGain, r, Q_FUNC_INFO);
}

int StandardControls::uvcWhiteBalanceTemperatureControlGet(bool& autoOn, int& kelvin)
{
    return read(kWhiteBalance, &autoOn, kelvin, Q_FUNC_INFO);
}

int StandardControls::uvcWhiteBalanceTemperatureControlSet(bool autoOn, int kelvin)
{
    return write(kWhiteBalance, &autoOn, kelvin, Q_FUNC_INFO);
}

int StandardControls::uvcWhiteBalanceColorTemperatureControlRangeGet(CameraParamRange& r)
{
    return range(kWhiteBalance, r, Q_FUNC_INFO);
}

int StandardControls::uvcBrightnessControlGet(int& value)
{
    return read(kBrightness, nullptr, value, Q_FUNC_INFO);
}

int StandardControls::uvcContrastControlGet(bool& autoOn, int& value)
{
    return read(kContrast, &autoOn, value, Q_FUNC_INFO);
}

int StandardControls::uvcContrastControlSet(int value)
{
    return write(kContrast, nullptr, value, Q_FUNC_INFO);
}

int StandardControls::uvcContrastControlRangeGet(CameraParamRange& r)
{
    return range(kContrast, r, Q_FUNC_INFO);
}

int StandardControls::uvcSaturationControlGet(int& value)
{
    return read(kSaturation, nullptr, value, Q_FUNC_INFO);
}

int StandardControls::uvcSaturationControlSet(int value)
{
    return write(kSaturation, nullptr, value, Q_FUNC_INFO);
}

int StandardControls::uvcSaturationControlRangeGet(CameraParamRange& r)
{
    return range(kSaturation, r, Q_FUNC_INFO);
}

int StandardControls::uvcSharpnessControlGet(int& value)
{
    return read(kSharpness, nullptr, value, Q_FUNC_INFO);
}

int StandardControls::uvcSharpnessControlSet(int value)
{
    return write(kSharpness, nullptr, value, Q_FUNC_INFO);
}

int StandardControls::uvcSharpnessControlRangeGet(CameraParamRange& r)
{
    return range(kSharpness, r, Q_FUNC_INFO);
}

int StandardControls::uvcHueControlGet(bool& autoOn, int& value)
{
    return read(kHue, &autoOn, value, Q_FUNC_INFO);
}

int StandardControls::uvcHueControlSet(int value)
{
    return write(kHue, nullptr, value, Q_FUNC_INFO);
}

int StandardControls::uvcHueControlRangeGet(CameraParamRange& r)
{
    return range(kHue, r, Q_FUNC_INFO);
}

}  // namespace vexa::pc

#pragma once

#include "uvc/commands/CommandSender.h"
#include "uvc/commands/CommandTypes.h"

namespace vexa::pc {

class DeviceChannel;
struct ControlFamily;

// The picture controls of the camera terminal and the processing unit: focus, exposure,
// backlight compensation, gain, white-balance temperature, brightness, contrast, saturation,
// sharpness and hue, each with its auto switch where UVC has one, and their ranges. Values are
// widened as UVC 1.5 defines them: brightness and hue signed 16-bit, the other 2-byte controls
// unsigned, the exposure time unsigned 32-bit; getters and range methods agree on that.
//
// Every transfer must move the control's whole value, else the method returns -1 at once; a
// getter writes each output right after the read it comes from. Transfers go out at once from
// the calling thread. A command group of UvcDevice.
class StandardControls : public CommandTypes
{
public:
    explicit StandardControls(DeviceChannel& channel);

    // Setters with an auto switch write it first and the value only in manual mode.
    int uvcFocusGet(bool& autoOn, int& value);
    int uvcFocusSet(bool autoOn, int value);
    int uvcFocusRangeAbsGet(CameraParamRange& r);
    // Exposure time in 100 us units; auto for AE_MODE 2 (auto) or 8 (aperture priority), and
    // written as 2 (auto) or 1 (manual).
    int uvcExposureGet(bool& autoOn, int& value);
    int uvcExposureSet(bool autoOn, int value);
    int uvcExposureRangeAbsGet(CameraParamRange& r);
    // No auto switch: autoOn reads false and is ignored when writing.
    int uvcBacklightCompensationControlGet(bool& autoOn, int& value);
    int uvcBacklightCompensationControlSet(bool autoOn, int value);
    int uvcBacklightCompensationControlRangeGet(CameraParamRange& r);
    int uvcGainControlGet(bool& autoOn, int& value);
    int uvcGainControlSet(bool autoOn, int value);
    int uvcGainControlRangeGet(CameraParamRange& r);
    int uvcWhiteBalanceTemperatureControlGet(bool& autoOn, int& kelvin);
    int uvcWhiteBalanceTemperatureControlSet(bool autoOn, int kelvin);
    int uvcWhiteBalanceColorTemperatureControlRangeGet(CameraParamRange& r);
    int uvcBrightnessControlGet(int& value);
    // Contrast and hue report their auto switch but are written as values only. An auto switch
    // the platform cannot reach (contrast's on Linux) reads as off and is not asked.
    int uvcContrastControlGet(bool& autoOn, int& value);
    int uvcContrastControlSet(int value);
    int uvcContrastControlRangeGet(CameraParamRange& r);
    int uvcSaturationControlGet(int& value);
    int uvcSaturationControlSet(int value);
    int uvcSaturationControlRangeGet(CameraParamRange& r);
    int uvcSharpnessControlGet(int& value);
    int uvcSharpnessControlSet(int value);
    int uvcSharpnessControlRangeGet(CameraParamRange& r);
    int uvcHueControlGet(bool& autoOn, int& value);
    int uvcHueControlSet(int value);
    int uvcHueControlRangeGet(CameraParamRange& r);

private:
    int read(const ControlFamily& family, bool* autoOn, int& value, const char* function);
    int write(const ControlFamily& family, const bool* autoOn, int value, const char* function);
    int range(const ControlFamily& family, CameraParamRange& r, const char* function);

    CommandSender m_sender;
};

}  // namespace vexa::pc

#include "vistrel/imagesettings/ImageSettingsSnapshot.h"

#include "uvc/device/StatusFields.h"
#include "uvc/device/UvcDevice.h"

#include <algorithm>

namespace vexa::pc {

namespace {

// How one control is read: its range, then its value (and auto switch where it has one).
struct ControlAccess
{
    int (StandardControls::*range)(CameraParamRange&);
    int (*get)(UvcDevice&, bool& autoOn, int& value);
};

int getWithoutAuto(int (StandardControls::*get)(int&), UvcDevice& camera, bool& autoOn, int& value)
{
    autoOn = false;
    return (camera.*get)(value);
}

// Indexed by ImageControl.
const ControlAccess kAccess[ImageControlCount] = {
    {&StandardControls::uvcFocusRangeAbsGet,
     [](UvcDevice& c, bool& a, int& v) { return c.uvcFocusGet(a, v); }},
    {&StandardControls::uvcBacklightCompensationControlRangeGet,
     [](UvcDevice& c, bool& a, int& v) { return c.uvcBacklightCompensationControlGet(a, v); }},
    {&StandardControls::uvcGainControlRangeGet,
     [](UvcDevice& c, bool& a, int& v) { return c.uvcGainControlGet(a, v); }},
    {&StandardControls::uvcExposureRangeAbsGet,
     [](UvcDevice& c, bool& a, int& v) { return c.uvcExposureGet(a, v); }},
    {&StandardControls::uvcWhiteBalanceColorTemperatureControlRangeGet,
     [](UvcDevice& c, bool& a, int& v) { return c.uvcWhiteBalanceTemperatureControlGet(a, v); }},
    {&StandardControls::uvcContrastControlRangeGet,
     [](UvcDevice& c, bool& a, int& v) { return c.uvcContrastControlGet(a, v); }},
    {&StandardControls::uvcSaturationControlRangeGet,
     [](UvcDevice& c, bool& a, int& v) {
         return getWithoutAuto(&StandardControls::uvcSaturationControlGet, c, a, v);
     }},
    {&StandardControls::uvcSharpnessControlRangeGet,
     [](UvcDevice& c, bool& a, int& v) {
         return getWithoutAuto(&StandardControls::uvcSharpnessControlGet, c, a, v);
     }},
    {&StandardControls::uvcHueControlRangeGet,
     [](UvcDevice& c, bool& a, int& v) { return c.uvcHueControlGet(a, v); }},
};

ControlReading readControl(UvcDevice& camera, const ControlAccess& access)
{
    ControlReading reading;
    CameraParamRange range;
    if ((camera.*access.range)(range) != 0)
        return reading;
    reading.range = range;
    bool autoOn = false;
    int value = 0;
    if (access.get(camera, autoOn, value) == 0) {
        reading.value = value;
        reading.autoOn = autoOn;
    }
    return reading;
}

bool differs(const std::optional<int>& snapshot, int current)
{
    return snapshot && *snapshot != current;
}

}  // namespace

ImageSettingsSnapshot ImageSettingsSnapshot::read(UvcDevice& camera)
{
    ImageSettingsSnapshot s;
    s.is4K = camera.is4K();
    CameraStatus record;
    if (camera.getCameraStatus(record)) {
        s.statusRead = true;
        const StatusFields status = StatusFields::ofProduct(record, camera.getProductType());
        if (const std::optional<int> hdr = status.value(StatusFields::Hdr); s.is4K && hdr)
            s.hdr = *hdr != 0;
        s.faceFocus = status.value(StatusFields::FaceFocus);
        s.faceAE = status.value(StatusFields::FaceExposure);
        s.antiFlicker = status.value(StatusFields::AntiFlicker);
    }
    for (int c = 0; c < ImageControlCount; ++c) {
        if (c == ImageFocus && !s.is4K)
            continue;
        s.controls[c] = readControl(camera, kAccess[c]);
    }
    return s;
}

bool ImageSettingsSnapshot::anythingRead() const
{
    return statusRead || std::any_of(controls.begin(), controls.end(), [](const ControlReading& c) {
               return c.range.has_value();
           });
}

void ImageSettingsSnapshot::writeBack(UvcDevice& camera, const ImageSettingsState& current) const
{
    if (hdr && *hdr != current.hdr)
        camera.cameraSetHdr(*hdr);
    restoreFocus(camera, current);
    restoreExposure(camera, current);
    const ControlReading& wb = controls[ImageWhiteBalance];
    if (wb.value)
        camera.uvcWhiteBalanceTemperatureControlSet(wb.autoOn, *wb.value);
    if (differs(antiFlicker, current.antiFlicker))
        camera.cameraSetAntiFlicker(*antiFlicker);
    restoreImage(camera, current);
}

void ImageSettingsSnapshot::restoreFocus(UvcDevice& camera, const ImageSettingsState& current) const
{
    const ControlReading& focus = controls[ImageFocus];
    if (!focus.value)
        return;
    if (focus.autoOn) {
        if (!current.autoFocus)
            camera.uvcFocusSet(true, *focus.value);
        if (differs(faceFocus, current.faceFocus))
            camera.cameraSetFaceFocus(*faceFocus != 0);
    } else if (current.autoFocus || current.manualFocus != *focus.value) {
        camera.uvcFocusSet(false, *focus.value);
    }
}

void ImageSettingsSnapshot::restoreExposure(UvcDevice& camera,
                                            const ImageSettingsState& current) const
{
    const ControlReading& exposure = controls[ImageExposure];
    if (!exposure.value)
        return;
    if (exposure.autoOn) {
        if (!current.autoExposure)
            camera.uvcExposureSet(true, *exposure.value);
        if (differs(faceAE, current.faceAE))
            camera.cameraSetFaceAE(*faceAE);
        const std::optional<int>& compensation = controls[ImageCompensation].value;
        if (differs(compensation, current.compensation))
            camera.uvcBacklightCompensationControlSet(false, *compensation);
        return;
    }
    if (current.autoExposure || current.shutter != *exposure.value)
        camera.uvcExposureSet(false, *exposure.value);
    const std::optional<int>& gain = controls[ImageGain].value;
    if (differs(gain, current.gain))
        camera.uvcGainControlSet(false, *gain);
}

void ImageSettingsSnapshot::restoreImage(UvcDevice& camera, const ImageSettingsState& current) const
{
    struct Restore
    {
        ImageControl control;
        int ImageSettingsState::*current;
        int (StandardControls::*set)(int);
    };
    static const Restore kImage[] = {
        {ImageContrast, &ImageSettingsState::contrast, &StandardControls::uvcContrastControlSet},
        {ImageSaturation, &ImageSettingsState::saturation,
         &StandardControls::uvcSaturationControlSet},
        {ImageSharpness, &ImageSettingsState::sharpness, &StandardControls::uvcSharpnessControlSet},
        {ImageHue, &ImageSettingsState::hue, &StandardControls::uvcHueControlSet},
    };
    for (const Restore& r : kImage) {
        const std::optional<int>& snapshot = controls[r.control].value;
        if (differs(snapshot, current.*r.current))
            (camera.*r.set)(*snapshot);
    }
}

}  // namespace vexa::pc

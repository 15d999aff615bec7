#pragma once

#include "uvc/commands/CameraParamRange.h"
#include "vistrel/imagesettings/ImageSettingsState.h"

#include <array>
#include <optional>

namespace vexa::pc {

class UvcDevice;

// The standard image controls of the camera image settings dialog, in the order it reads them.
enum ImageControl {
    ImageFocus,         // 4K models only
    ImageCompensation,  // backlight compensation
    ImageGain,
    ImageExposure,      // absolute exposure time
    ImageWhiteBalance,  // colour temperature in kelvin
    ImageContrast,
    ImageSaturation,
    ImageSharpness,
    ImageHue,
    ImageControlCount
};

// One control as read: its device range, then (only after the range) its value and, for
// focus, exposure and white balance, its auto switch. An item stays empty when its read fails.
struct ControlReading
{
    std::optional<CameraParamRange> range;
    std::optional<int> value;
    bool autoOn = false;  // meaningful with a value
};

// The camera's image settings when the dialog was opened, and the way back to them. Only what
// was read from this camera is ever written back: an item whose read failed is left alone on
// the camera rather than overwritten with a value that belongs to no read.
struct ImageSettingsSnapshot
{
    bool is4K = false;
    // From the status record; HDR only on 4K models, where the dialog offers it.
    std::optional<bool> hdr;
    std::optional<int> faceAE;
    std::optional<int> faceFocus;
    std::optional<int> antiFlicker;
    bool statusRead = false;
    std::array<ControlReading, ImageControlCount> controls;

    // Reads everything the dialog shows; sends nothing. User-interface thread (the reads are
    // synchronous control transfers).
    static ImageSettingsSnapshot read(UvcDevice& camera);

    // False when the camera answered none of the reads: there is nothing to offer.
    bool anythingRead() const;

    // Writes back what `current` changed, control by control in the dialog's order.
    void writeBack(UvcDevice& camera, const ImageSettingsState& current) const;

private:
    void restoreFocus(UvcDevice& camera, const ImageSettingsState& current) const;
    void restoreExposure(UvcDevice& camera, const ImageSettingsState& current) const;
    void restoreImage(UvcDevice& camera, const ImageSettingsState& current) const;
};

}  // namespace vexa::pc

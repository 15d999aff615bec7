#pragma once

#include "uvc/device/CameraStatus.h"

#include <optional>

namespace vexa::pc {

// The fields of a camera's status record read where the camera's model puts them: the Vuro
// models and the Sela models lay the record out differently (CameraStatus). Values come back
// in one numbering whatever the layout (run state 1 awake, 3 asleep, 4 privacy; anti-flicker
// 0 off, 1 50 Hz, 2 60 Hz). A field the model does not report reads as empty: the caller
// leaves alone whatever that field would drive, as it does with a value it could not read.
class StatusFields
{
public:
    enum Layout : int { VuroLayout, SelaLayout };

    enum Field : int {
        AiTargetLock,
        GestureControl,  // the single switch of older firmware
        AntiFlicker,
        Zoom,  // raw camera-terminal zoom units
        Hdr,
        FaceExposure,
        NoiseCancellation,
        RunState,
        SleepTime,   // seconds; 0 or less: auto sleep off
        ScreenMode,  // 0 landscape, non-zero portrait
        FaceFocus,
        ManualFocus,
        PortraitMode,
        MediaMode,  // 1 virtual background, 2 auto framing
        BackgroundKind,
        BlurLevel,
        AutoFramingSize,
        AutoFocus,
        FieldCount
    };

    static constexpr int kRunAwake = 1;
    static constexpr int kRunAsleep = 3;
    static constexpr int kRunPrivacy = 4;

    // The layout of a product type (UvcDevice::getProductType): the Sela models (2, 3) have
    // their own; every other product reports in the Vuro layout.
    static Layout layoutOf(int productType);

    StatusFields(const CameraStatus& status, Layout layout);
    // The record of a camera of `productType` (UvcDevice::getProductType).
    static StatusFields ofProduct(const CameraStatus& status, int productType)
    {
        return StatusFields(status, layoutOf(productType));
    }

    bool has(Field field) const;
    std::optional<int> value(Field field) const;
    // The value, or `missing` when the model does not report the field.
    int valueOr(Field field, int missing) const { return value(field).value_or(missing); }

    // Fields every model reports.
    int runState() const { return valueOr(RunState, 0); }
    int rawZoom() const { return valueOr(Zoom, 0); }
    int screenMode() const { return valueOr(ScreenMode, 0); }

private:
    int raw(Field field) const;

    CameraStatus m_status;
    Layout m_layout;
};

}  // namespace vexa::pc

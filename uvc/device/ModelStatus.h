#pragma once

#include "uvc/device/CameraStatus.h"

#include <optional>

namespace vexa::pc {

class UvcDevice;

// The settings a status record carries that the windows act on, named once for every model.
enum class StatusField : int {
    AiTargetLock,
    GestureControl,     // the single gesture switch of older firmware
    AntiFlicker,        // 0 off, 1 50 Hz, 2 60 Hz
    Zoom,               // raw camera-terminal zoom units
    Hdr,
    FaceExposure,
    NoiseCancellation,
    RunState,           // 1 awake, 3 asleep, 4 privacy
    SleepTime,          // seconds; 0 or less: auto sleep off
    ScreenMode,         // 0 landscape, non-zero portrait
    FaceFocus,
    ManualFocus,
    PortraitMode,
    AutoFocus,
    Count
};

// A camera's status record read in the layout its model's firmware writes. A field the model
// does not report has no value: the reader keeps what it shows, as it does when a record
// cannot be read at all. Values come out in one meaning for every model: a Sela's "normal"
// run state reads as awake, and any anti-flicker value it reports beyond 50 Hz as 60 Hz.
class ModelStatus
{
public:
    enum Layout { VuroLayout, SelaLayout };
    enum RunState { RunAwake = 1, RunAsleep = 3, RunPrivacy = 4 };

    ModelStatus(const CameraStatus& record, Layout layout);
    // The record `camera` reported, in the layout of the camera's model.
    ModelStatus(UvcDevice& camera, const CameraStatus& record);
    // The record `camera` reported last (its cached status).
    static ModelStatus lastOf(UvcDevice& camera);

    // The Sela models write the Sela layout; every other product, known or not, the Vuro one.
    static Layout layoutOf(int productType);

    Layout layout() const { return m_layout; }
    const CameraStatus& record() const { return m_record; }

    bool has(StatusField field) const;
    std::optional<int> value(StatusField field) const;
    // A switch of the record: on when non-zero.
    std::optional<bool> flag(StatusField field) const;

private:
    CameraStatus m_record;
    Layout m_layout;
};

}  // namespace vexa::pc

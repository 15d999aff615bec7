#pragma once

#include <QString>

namespace vexa::pc {

// Camera features of the settings panel that need a minimum firmware version.
enum class GatedFeature {
    TrackingMode,
    GestureZoomFactor,
    InitPosition,
    ScreenMode,
    NoiseReduction,
    AutoSleep,
    PortraitMode,
    CameraSettings,
};

// The firmware versions a feature needs on one class of camera; both null when that class
// has the feature in every version.
struct VersionGate
{
    const char* minimum = nullptr;
    const char* recommended = nullptr;

    bool gates() const { return minimum != nullptr; }
};

class FeatureGates
{
public:
    static VersionGate gateOf(GatedFeature feature, bool is4K);

    // Whether `fwVersion` lacks the feature (packed versions, unsigned); never for no gate.
    static bool isBelow(GatedFeature feature, bool is4K, const QString& fwVersion);

    // Firmware that knows only one switch for all gestures and answers no AI-status query.
    static bool isOldGestureFirmware(bool is4K, const QString& fwVersion);
};

}  // namespace vexa::pc

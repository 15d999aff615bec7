#include "vistrel/settings/FeatureGates.h"

#include "comm/Util.h"

#include <array>

namespace vexa::pc {

namespace {

struct GateRow
{
    GatedFeature feature;
    VersionGate other;
    VersionGate fourK;
};

constexpr std::array<GateRow, 8> kGates{{
    {GatedFeature::TrackingMode, {"1.0.2.1", "1.0.5.1"}, {}},
    {GatedFeature::GestureZoomFactor, {"1.0.3.1", "1.0.5.1"}, {}},
    {GatedFeature::InitPosition, {"1.0.3.1", "1.0.5.1"}, {}},
    {GatedFeature::ScreenMode, {"1.0.3.8", "1.0.5.1"}, {"1.2.3.1", "1.2.4.1"}},
    {GatedFeature::NoiseReduction, {"1.0.3.8", "1.0.5.1"}, {"1.2.3.1", "1.2.4.1"}},
    {GatedFeature::AutoSleep, {"1.0.3.8", "1.0.5.1"}, {"1.2.3.1", "1.2.4.1"}},
    {GatedFeature::PortraitMode, {"1.0.5.1", "1.0.5.1"}, {"1.2.4.1", "1.2.4.1"}},
    {GatedFeature::CameraSettings, {"1.0.5.1", "1.0.5.1"}, {"1.2.4.1", "1.2.4.1"}},
}};

// Before this version one switch served both gestures.
constexpr const char* kIndividualGestures = "1.0.2.1";

}  // namespace

VersionGate FeatureGates::gateOf(GatedFeature feature, bool is4K)
{
    for (const GateRow& row : kGates) {
        if (row.feature == feature)
            return is4K ? row.fourK : row.other;
    }
    return {};
}

bool FeatureGates::isBelow(GatedFeature feature, bool is4K, const QString& fwVersion)
{
    const VersionGate gate = gateOf(feature, is4K);
    return gate.gates()
           && Util::verStrToUint(fwVersion) < Util::verStrToUint(QLatin1String(gate.minimum));
}

bool FeatureGates::isOldGestureFirmware(bool is4K, const QString& fwVersion)
{
    return !is4K
           && Util::verStrToUint(fwVersion)
                  < Util::verStrToUint(QLatin1String(kIndividualGestures));
}

}  // namespace vexa::pc

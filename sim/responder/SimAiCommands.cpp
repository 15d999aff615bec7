#include "sim/responder/SimAiCommands.h"

#include "sim/camera/SimCameraState.h"

#include <cmath>
#include <cstring>

namespace vexa::pc::sim {

namespace {

constexpr int kShortStatusSize = 38;
constexpr int kTrackModes = 3;

bool isPortrait(const SimCameraState& state)
{
    return state.field(SimField::ScreenMode) != 0;
}

// Payload [0][on].
SimCommandReply setEnabled(const SimFrame& request, SimCameraState& state)
{
    if (request.payload.size() < 2)
        return {kResultBadArguments, {}};
    state.setField(SimField::AiEnabled, request.payload.at(1) != 0 ? 1 : 0);
    return {};
}

// Payload [gesture: 0 target lock, 1 zoom][on].
SimCommandReply setGesture(const SimFrame& request, SimCameraState& state)
{
    if (request.payload.size() < 2 || static_cast<uint8_t>(request.payload.at(0)) > 1)
        return {kResultBadArguments, {}};
    const SimField field = request.payload.at(0) == 0 ? SimField::GestureTarget
                                                      : SimField::GestureZoom;
    state.setField(field, request.payload.at(1) != 0 ? 1 : 0);
    return {};
}

// Payload [on].
SimCommandReply setButtonSwitch(const SimFrame& request, SimCameraState& state)
{
    if (request.payload.isEmpty())
        return {kResultBadArguments, {}};
    state.setField(SimField::AiButtonSwitch, request.payload.at(0) != 0 ? 1 : 0);
    return {};
}

// Payload [mode]; it applies to the screen mode the camera is in.
SimCommandReply setTrackMode(const SimFrame& request, SimCameraState& state)
{
    if (request.payload.isEmpty() || static_cast<uint8_t>(request.payload.at(0)) >= kTrackModes)
        return {kResultBadArguments, {}};
    state.setField(isPortrait(state) ? SimField::TrackModeVertical : SimField::TrackMode,
                   request.payload.at(0));
    return {};
}

// Payload: float32 little-endian, 1.0 and up.
SimCommandReply setZoomFactor(const SimFrame& request, SimCameraState& state)
{
    float factor = 0;
    if (request.payload.size() < 4)
        return {kResultBadArguments, {}};
    std::memcpy(&factor, request.payload.constData(), sizeof factor);
    if (!std::isfinite(factor) || factor < 1.0f || factor > 100.0f)
        return {kResultBadArguments, {}};
    state.setField(SimField::GestureZoomFactor, static_cast<int>(std::lround(factor * 1000.0f)));
    return {};
}

// 38 bytes: gesture target at 30, gesture zoom at 31, tracking mode at 32, the gesture zoom
// factor as float32 at 33-36, the portrait tracking mode at 37; the rest is not reported.
SimCommandReply shortStatus(const SimFrame&, SimCameraState& state)
{
    QByteArray data(kShortStatusSize, '\0');
    data[30] = static_cast<char>(state.field(SimField::GestureTarget));
    data[31] = static_cast<char>(state.field(SimField::GestureZoom));
    data[32] = static_cast<char>(state.field(SimField::TrackMode));
    const float factor = static_cast<float>(state.field(SimField::GestureZoomFactor)) / 1000.0f;
    std::memcpy(data.data() + 33, &factor, sizeof factor);
    data[37] = static_cast<char>(state.field(SimField::TrackModeVertical));
    return {kResultOk, data};
}

}  // namespace

std::vector<SimCommand> simAiCommands()
{
    return {
        {kModuleAi, 0x3051, "ai_enable", &setEnabled},
        {kModuleAi, 0x3090, "set_gesture", &setGesture},
        {kModuleAi, 0x3091, "set_track_mode", &setTrackMode},
        {kModuleAi, 0x3092, "get_ai_status", &shortStatus},
        {kModuleAi, 0x3093, "set_gesture_zoom_factor", &setZoomFactor},
        {kModuleAi, 0x3094, "ai_button_switch", &setButtonSwitch},
    };
}

}  // namespace vexa::pc::sim

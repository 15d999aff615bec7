#include "sim/responder/SimCameraCommands.h"

#include "sim/SimBytes.h"
#include "sim/camera/SimCameraState.h"

namespace vexa::pc::sim {

namespace {

constexpr int kRunAwake = 1;
constexpr int kRunAsleep = 3;

SimCommandReply faceFocus(const SimFrame&, SimCameraState& state)
{
    return {kResultOk, QByteArray(1, static_cast<char>(state.field(SimField::FaceFocus)))};
}

SimCommandReply setFaceFocus(const SimFrame& request, SimCameraState& state)
{
    if (request.payload.isEmpty())
        return {kResultBadArguments, {}};
    state.setField(SimField::FaceFocus, request.payload.at(0) != 0 ? 1 : 0);
    return {};
}

// Payload [operation][status]: operation 0 asks for the run status, 1 sets it (1 awake,
// 3 asleep). Both answer with the run status, which reads 4 while privacy is on.
SimCommandReply runStatus(const SimFrame& request, SimCameraState& state)
{
    if (request.payload.size() < 2)
        return {kResultBadArguments, {}};
    if (request.payload.at(0) != 0) {
        const int status = static_cast<uint8_t>(request.payload.at(1));
        if (status != kRunAwake && status != kRunAsleep)
            return {kResultBadArguments, {}};
        state.setField(SimField::RunState, status);
    }
    return {kResultOk, QByteArray(1, static_cast<char>(state.field(SimField::RunState)))};
}

// Every setting back to its factory value, the presets and the power-on position cleared, and
// the gimbal on its way back to the power-on attitude.
SimCommandReply factoryReset(const SimFrame&, SimCameraState& state)
{
    state.restoreDefaults();
    return {};
}

// Payload [int16 speed][int32 ratio x 1000]: ratio 1.0 is the widest zoom, 2.0 the closest.
// The zoom lens is fast enough that the speed makes no difference here.
SimCommandReply zoomRatio(const SimFrame& request, SimCameraState& state)
{
    if (request.payload.size() < 6)
        return {kResultBadArguments, {}};
    const auto thousandths = static_cast<int32_t>(simGetLe32(simBytes(request.payload) + 2));
    state.setZoomRatio(thousandths / 1000.0);
    return {};
}

}  // namespace

std::vector<SimCommand> simCameraCommands()
{
    return {
        {kModuleCamera, 0x11D2, "get_face_focus", &faceFocus},
        {kModuleCamera, 0x13D2, "set_face_focus", &setFaceFocus},
        {kModuleCamera, 0x13C2, "run_status", &runStatus},
        {kModuleCamera, 0x13C4, "factory_reset", &factoryReset},
        {kModuleCamera, 0x1283, "set_zoom_ratio", &zoomRatio},
    };
}

}  // namespace vexa::pc::sim

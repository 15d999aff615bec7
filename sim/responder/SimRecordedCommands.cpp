#include "sim/responder/SimRecordedCommands.h"

#include "sim/SimBytes.h"
#include "sim/camera/SimCameraState.h"

namespace vexa::pc::sim {

namespace {

constexpr uint8_t kShellCommand = 0x14;
constexpr uint8_t kUpgradeOverUsb = 0;

SimCommandReply record(SimCameraState& state, SimRequestRecord record, QByteArray replyData = {})
{
    state.requestLog().add(std::move(record));
    return {kResultOk, replyData};
}

SimRequestRecord recordOf(SimRequestRecord::Kind kind, const SimFrame& request)
{
    SimRequestRecord entry;
    entry.kind = kind;
    entry.raw = request.payload;
    return entry;
}

// Payload [0x14][shell command, NUL-terminated].
SimCommandReply prepareLog(const SimFrame& request, SimCameraState& state)
{
    bool terminated = false;
    const QByteArray& payload = request.payload;
    if (payload.isEmpty() || static_cast<uint8_t>(payload.at(0)) != kShellCommand)
        return {kResultBadArguments, {}};
    SimRequestRecord entry = recordOf(SimRequestRecord::LogPreparation, request);
    entry.text = simTerminatedText(simBytes(payload) + 1, payload.size() - 1, &terminated);
    if (!terminated)
        return {kResultBadArguments, {}};
    state.actions().shell(entry.text);
    return record(state, entry);
}

// Payload [server address, packed][port u16][mode]. Mode 0 asks for the upgrade program over
// USB: the main system restarts into it, the upgrade program is there already. The other modes
// fetch firmware over the camera's network link, which the simulated camera does not have: they are
// only noted.
SimCommandReply requestUpgrade(const SimFrame& request, SimCameraState& state)
{
    if (request.payload.size() < 7)
        return {kResultBadArguments, {}};
    SimRequestRecord entry = recordOf(SimRequestRecord::UpgradeRequest, request);
    const uint8_t* p = simBytes(request.payload);
    entry.address = SimRequestLog::addressText(simGetLe32(p));
    entry.port = simGetLe16(p + 4);
    entry.mode = p[6];
    if (entry.mode == kUpgradeOverUsb && state.systemType() == SimCameraState::kMainSystem)
        state.actions().restart(SimCameraState::kUpgradeSystem);
    return record(state, entry);
}

// Payload [new address, packed][mode].
SimCommandReply changeAddress(const SimFrame& request, SimCameraState& state)
{
    if (request.payload.size() < 5)
        return {kResultBadArguments, {}};
    SimRequestRecord entry = recordOf(SimRequestRecord::AddressChange, request);
    entry.address = SimRequestLog::addressText(simGetLe32(simBytes(request.payload)));
    entry.mode = static_cast<uint8_t>(request.payload.at(4));
    return record(state, entry);
}

// Payload [byte]; the answer's first byte 0 says the camera agrees.
SimCommandReply oneByteRequest(SimRequestRecord::Kind kind, const SimFrame& request,
                               SimCameraState& state)
{
    if (request.payload.isEmpty())
        return {kResultBadArguments, {}};
    SimRequestRecord entry = recordOf(kind, request);
    entry.mode = static_cast<uint8_t>(request.payload.at(0));
    return record(state, entry, QByteArray(1, '\0'));
}

SimCommandReply indicateUpgrade(const SimFrame& request, SimCameraState& state)
{
    return oneByteRequest(SimRequestRecord::IndicateUpgrade, request, state);
}

SimCommandReply upgradeMode(const SimFrame& request, SimCameraState& state)
{
    return oneByteRequest(SimRequestRecord::UpgradeMode, request, state);
}

}  // namespace

std::vector<SimCommand> simRecordedCommands()
{
    return {
        {kModuleCamera, 0x11CD, "prepare_log", &prepareLog, kInBothSystems},
        {kModuleCamera, 0x8001, "indicate_upgrade", &indicateUpgrade, kInBothSystems},
        {kModuleSystem, 0x8061, "request_upgrade", &requestUpgrade, kInBothSystems},
        {kModuleSystem, 0x8064, "change_address", &changeAddress},
        {kModuleSystem, 0x8066, "set_upgrade_mode", &upgradeMode, kInBothSystems},
    };
}

}  // namespace vexa::pc::sim

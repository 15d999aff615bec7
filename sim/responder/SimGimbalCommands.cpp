#include "sim/responder/SimGimbalCommands.h"

#include "sim/SimBytes.h"
#include "sim/camera/SimCameraState.h"

#include <cmath>

namespace vexa::pc::sim {

namespace {

constexpr int kBootPositionSize = 16;

int16_t le16At(const SimFrame& request, int offset)
{
    return static_cast<int16_t>(simGetLe16(simBytes(request.payload) + offset));
}

float floatAt(const SimFrame& request, int offset)
{
    return simGetFloat(simBytes(request.payload) + offset);
}

SimCommandReply movedOrRefused(bool moved)
{
    return {moved ? kResultOk : kResultRefused, {}};
}

// Reply: int16 x, y, z in hundredths of a degree, where the gimbal is now.
SimCommandReply attitude(const SimFrame&, SimCameraState& state)
{
    const SimAttitude now = state.gimbal().attitude();
    SimCommandReply reply;
    for (int value : {now.x, now.y, now.z})
        simAppendLe(reply.data, static_cast<uint32_t>(value), 2);
    return reply;
}

// Payload: int16 speeds of x, y (tilt) and z (pan) in hundredths of a degree per second.
SimCommandReply speed(const SimFrame& request, SimCameraState& state)
{
    if (request.payload.size() < 6)
        return {kResultBadArguments, {}};
    return movedOrRefused(
        state.gimbal().moveAt(le16At(request, 0), le16At(request, 2), le16At(request, 4)));
}

// Payload: int16 speeds of x, y and z (hundredths of a degree per second; the sign does not
// matter), then the int16 target attitude.
SimCommandReply moveTo(const SimFrame& request, SimCameraState& state)
{
    if (request.payload.size() < 12)
        return {kResultBadArguments, {}};
    const SimAttitude target{le16At(request, 6), le16At(request, 8), le16At(request, 10)};
    return movedOrRefused(
        state.gimbal().moveTo(target, le16At(request, 0), le16At(request, 2), le16At(request, 4)));
}

// Payload [on][on][on]: one byte per axis; the gimbal locks as a whole, on the first.
SimCommandReply lock(const SimFrame& request, SimCameraState& state)
{
    if (request.payload.isEmpty())
        return {kResultBadArguments, {}};
    state.setField(SimField::GimbalLock, request.payload.at(0) != 0 ? 1 : 0);
    return {};
}

// Payload [mode][float32 top speed][float32 tilt speed][float32 pan speed], degrees per second:
// manual steering. The tilt and pan speeds are limited to the top speed.
SimCommandReply steer(const SimFrame& request, SimCameraState& state)
{
    if (request.payload.size() < 13)
        return {kResultBadArguments, {}};
    const float top = floatAt(request, 1);
    const float tilt = floatAt(request, 5);
    const float pan = floatAt(request, 9);
    if (!std::isfinite(top) || !std::isfinite(tilt) || !std::isfinite(pan) || top < 0)
        return {kResultBadArguments, {}};
    const auto limited = [top](float speed) {
        return 100.0 * std::fmax(-top, std::fmin(top, speed));
    };
    return movedOrRefused(state.gimbal().moveAt(0, limited(tilt), limited(pan)));
}

// Payload: float32 x, y (tilt), z (pan) in degrees and the zoom factor as the host shows it.
SimCommandReply setBootPosition(const SimFrame& request, SimCameraState& state)
{
    if (request.payload.size() < kBootPositionSize)
        return {kResultBadArguments, {}};
    const SimBootPosition position{floatAt(request, 0), floatAt(request, 4), floatAt(request, 8),
                                   floatAt(request, 12)};
    for (float value : {position.x, position.y, position.z, position.zoom}) {
        if (!std::isfinite(value) || std::fabs(value) > 1000.0f)
            return {kResultBadArguments, {}};
    }
    if (position.zoom < 1.0f)
        return {kResultBadArguments, {}};
    state.setBootPosition(position);
    return {};
}

// Reply: 4 reserved bytes, then the four floats as they were set.
SimCommandReply bootPosition(const SimFrame&, SimCameraState& state)
{
    const SimBootPosition position = state.bootPosition();
    SimCommandReply reply{kResultOk, QByteArray(4, '\0')};
    for (float value : {position.x, position.y, position.z, position.zoom})
        simAppendFloat(reply.data, value);
    return reply;
}

SimCommandReply goToBootPosition(const SimFrame&, SimCameraState& state)
{
    return movedOrRefused(state.goToBootPosition());
}

}  // namespace

std::vector<SimCommand> simGimbalCommands()
{
    return {
        {kModuleGimbal, 0x2001, "get_attitude", &attitude},
        {kModuleGimbal, 0x2004, "gimbal_speed", &speed},
        {kModuleGimbal, 0x2006, "gimbal_move_to", &moveTo},
        {kModuleGimbal, 0x2022, "gimbal_lock", &lock},
        {kModuleAi, 0x3023, "ai_gimbal_speed", &steer},
        {kModuleAi, 0x3035, "set_boot_position", &setBootPosition},
        {kModuleAi, 0x3036, "get_boot_position", &bootPosition},
        {kModuleAi, 0x303A, "go_boot_position", &goToBootPosition},
    };
}

}  // namespace vexa::pc::sim

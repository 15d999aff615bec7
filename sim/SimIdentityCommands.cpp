#include "sim/SimIdentityCommands.h"

#include "sim/SimCameraState.h"
#include "sim/SimModel.h"

namespace vexa::pc::sim {

namespace {

void appendLe32(QByteArray& out, uint32_t value)
{
    for (int b = 0; b < 4; ++b)
        out.append(static_cast<char>(value >> (8 * b)));
}

SimCommandReply version(const SimFrame&, SimCameraState& state)
{
    SimCommandReply reply;
    appendLe32(reply.data, state.packedFirmwareVersion());
    return reply;
}

SimCommandReply uuid(const SimFrame&, SimCameraState& state)
{
    return {kResultOk, state.uuid()};
}

// The serial number travels in a fixed 14-byte field, NUL-padded.
SimCommandReply serial(const SimFrame&, SimCameraState& state)
{
    QByteArray bytes = state.serial().toLatin1().left(SimCameraState::kSerialSize);
    bytes.append(QByteArray(SimCameraState::kSerialSize - bytes.size(), '\0'));
    return {kResultOk, bytes};
}

// Product, firmware branch, platform and build type indexes, the packed version, the 24-byte
// serial id (the unique id), system type and SoC version: 34 bytes.
SimCommandReply deviceInformation(const SimFrame&, SimCameraState& state)
{
    const SimModel& model = state.model();
    SimCommandReply reply;
    reply.data.append(static_cast<char>(model.productIndex));
    reply.data.append(static_cast<char>(model.firmwareIndex));
    reply.data.append(static_cast<char>(model.platformIndex));
    reply.data.append(static_cast<char>(model.deviceTypeIndex));
    appendLe32(reply.data, state.packedFirmwareVersion());
    reply.data.append(state.uuid());
    reply.data.append(static_cast<char>(state.systemType()));
    reply.data.append(static_cast<char>(model.socVersion));
    return reply;
}

}  // namespace

std::vector<SimCommand> simIdentityCommands()
{
    return {
        {kModuleSystem, 0x8010, "get_version", &version},
        {kModuleSystem, 0x8060, "get_uuid", &uuid},
        {kModuleSystem, 0x8063, "get_serial", &serial},
        {kModuleSystem, 0x8065, "get_device_info", &deviceInformation},
    };
}

}  // namespace vexa::pc::sim

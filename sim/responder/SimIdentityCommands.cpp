#include "sim/responder/SimIdentityCommands.h"

#include "sim/SimBytes.h"
#include "sim/camera/SimCameraState.h"
#include "sim/camera/SimModel.h"

namespace vexa::pc::sim {

namespace {

SimCommandReply version(const SimFrame&, SimCameraState& state)
{
    SimCommandReply reply;
    simAppendLe(reply.data, state.packedFirmwareVersion(), 4);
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
    simAppendLe(reply.data, state.packedFirmwareVersion(), 4);
    reply.data.append(state.uuid());
    reply.data.append(static_cast<char>(state.systemType()));
    reply.data.append(static_cast<char>(model.socVersion));
    return reply;
}

}  // namespace

std::vector<SimCommand> simIdentityCommands()
{
    return {
        {kModuleSystem, 0x8010, "get_version", &version, kInBothSystems},
        {kModuleSystem, 0x8060, "get_uuid", &uuid, kInBothSystems},
        {kModuleSystem, 0x8063, "get_serial", &serial, kInBothSystems},
        {kModuleSystem, 0x8065, "get_device_info", &deviceInformation, kInBothSystems},
    };
}

}  // namespace vexa::pc::sim

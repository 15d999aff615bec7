#pragma once

#include "sim/responder/SimFrameCodec.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace vexa::pc::sim {

class SimCameraState;

// Route nibbles of the camera's firmware modules and of the host.
enum SimModule : uint8_t {
    kModuleCamera = 1,
    kModuleGimbal = 2,
    kModuleAi = 3,
    kModuleSystem = 8,
    kModuleHost = 0xE,
};

// Result bytes the firmware answers with.
inline constexpr uint8_t kResultOk = 0;
inline constexpr uint8_t kResultUnsupported = 1;   // no such command on that module
inline constexpr uint8_t kResultBadArguments = 2;  // payload too short or a value refused
inline constexpr uint8_t kResultRefused = 3;       // not now: the gimbal is locked

// Which of the camera's two firmware systems carry a command out.
enum SimSystems : uint8_t {
    kInMainSystem = 1,
    kInUpgradeProgram = 2,
    kInBothSystems = kInMainSystem | kInUpgradeProgram,
};

struct SimCommandReply
{
    uint8_t result = kResultOk;
    QByteArray data;  // reply bytes after the result byte
};

using SimCommandHandler = SimCommandReply (*)(const SimFrame& request, SimCameraState& state);

// One command a firmware module carries out.
struct SimCommand
{
    uint8_t module;
    uint16_t command;  // set << 12 | id
    const char* name;  // as `fault fail cmd=NAME` takes it
    SimCommandHandler handler;
    uint8_t systems = kInMainSystem;
};

// Every command of the main system, by module and command word.
class SimCommandTable
{
public:
    static const SimCommand* find(uint8_t module, uint16_t command);
    static const SimCommand* findByName(const QString& name);
    static QStringList names();

private:
    static const std::vector<SimCommand>& commands();
};

}  // namespace vexa::pc::sim

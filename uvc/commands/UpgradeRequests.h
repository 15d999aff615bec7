#pragma once

#include "uvc/commands/CommandSender.h"

#include <QMutex>
#include <QString>

#include <cstdint>
#include <memory>

namespace vexa::pc {

class DeviceChannel;
class NetControlPath;

// Requests that take a camera out of its normal work: restart into the upgrade system, a new
// network address, log files copied to where a log export collects them, the upgrade
// indication and mode, and for a camera in network mode its log archive and a reboot. A camera
// in network mode reaches its HTTP API through a NetControlPath, made on first use. A command
// group of UvcDevice.
class UpgradeRequests
{
public:
    explicit UpgradeRequests(DeviceChannel& channel);

    // The camera restarts into its upgrade system and fetches firmware from this computer's end
    // of its link (its own address with the last part 20) on GlobalParams::host_port. Written at
    // once in DevModeUpgrade, queued otherwise.
    int reqDevUpgrade();
    // The camera takes `ip` (dotted IPv4) as its address and changes over to network mode.
    int reqDevChangeIpAddr(const QString& ip);
    // Two shell commands 500 ms apart (the calling thread's events run meanwhile); 0 once the
    // guards pass, send errors are only logged.
    int cameraPrepareLog();
    // Blocking; the first reply byte as a signed value, -1 on failure.
    int cameraIndicateUpgrade();
    int setUgMode(uint8_t mode);
    // Network mode only.
    int getDevLogFile();
    bool reqDevReboot();

    // The HTTP path of a camera in network mode; null goes back to the camera's own.
    void setNetControlPath(std::shared_ptr<NetControlPath> path);
    // The path in use; made on the first call in network mode, null in the other modes.
    std::shared_ptr<NetControlPath> netControlPath();

    // The address this computer has on a camera's link: the camera's own address up to its last
    // "." followed by ".20".
    static QString serverIpFor(const QString& devIp);

private:
    std::shared_ptr<NetControlPath> netPath(const char* function);
    int syncByteRequest(const FrameCommand& cmd, uint8_t argument, const char* function);

    CommandSender m_sender;
    mutable QMutex m_netMutex;
    std::shared_ptr<NetControlPath> m_netPath;
};

}  // namespace vexa::pc

#pragma once

#include "sim/transfer/SimUploadReceiver.h"
#include "sim/upgrade/SimInstaller.h"
#include "sim/upgrade/SimUpgradeDownload.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace vexa::pc::sim {

class SimCameraState;
struct SimFaults;

// One command of the upgrade program's selector 5, by the code in byte 0 of its record.
struct SimUpgradeCommand
{
    uint8_t code;
    const char* name;  // as `fault fail cmd=NAME` takes it
};

// The extension-unit selectors of the camera's upgrade program (system type 2), 60-byte
// records, little-endian; selector 2 (request frames) is the responder's.
//   1  SET upload start [flags: 4 an "lzma" file][length u32][packet size u16 = 52][path,
//   NUL-terminated]
//      GET upload state [1 receiving, 2 complete][last packet held without a gap u32][length u32]
//   3  SET a shell command, NUL-terminated, run by the camera's shell ("reboot": back to the
//      main system)
//   4  the file download (SimUpgradeDownload)
//   5  SET a command record [code][arguments]; GET the state of the last command
//   6  SET upload packet [seq u32][CRC-16/USB of bytes 0..7+len with its own field 0][len
//   u16][data]
//      GET the program's magic text "010203.VX_upgrade"
//   7  GET the program's version u32, its first part in the highest byte
// Commands: 8 reset the upload state, 10 choose the download video format (0 motion JPEG,
// 1 YUY2), 4 free what a download held; the flash work (1 format, 2 write, 3 rename, 5 patch,
// 9 pack the log) is SimInstaller's. Every command taken is noted in the request log.
// Not thread-safe: the owning camera serialises access.
class SimUpgradeProgram
{
public:
    static constexpr int kPacketSize = 52;
    static constexpr const char* kMagic = "010203.VX_upgrade";
    // What the helper program answers: cameras too old for an upgrade program run it from
    // their main system to take the upgrade system's image (selectors 1, 5 and 6 only).
    static constexpr const char* kHelperMagic = "010203.VX";
    static constexpr const char* kDefaultVersion = "1.1.25.1";
    static constexpr const char* kLogArchive = SimInstaller::kLogArchive;

    SimUpgradeProgram();

    // Bytes transferred, or -1 when the program stalls.
    int set(uint8_t selector, const uint8_t* record, SimCameraState& state, SimFaults& faults);
    int get(uint8_t selector, uint8_t* record, SimCameraState& state, SimFaults& faults);
    QByteArray videoFrame(int format, SimCameraState& state, SimFaults& faults);

    // The program starts afresh: no transfer, no command state, motion JPEG downloads, no
    // helper; after an install of the upgrade system, the new program with its version.
    void restart();
    // The helper program now answers the upgrade selectors it serves.
    void startHelper() { m_helper = true; }
    bool helperRunning() const { return m_helper; }
    static bool isHelperSelector(uint8_t selector)
    {
        return selector == 1 || selector == 5 || selector == 6;
    }

    static const SimUpgradeCommand* findCommand(uint8_t code);
    static const SimUpgradeCommand* findCommand(const QString& name);
    static QStringList commandNames();

    QString version() const { return m_version; }
    bool setVersion(const QString& version);
    int streamFormat() const { return m_streamFormat; }

private:
    int startUpload(const uint8_t* record, SimCameraState& state);
    int receivePacket(const uint8_t* record, SimCameraState& state, SimFaults& faults);
    int command(const uint8_t* record, SimCameraState& state, SimFaults& faults);
    bool carryOut(const uint8_t* record, SimCameraState& state, SimFaults& faults,
                  QByteArray& result);
    int shell(const uint8_t* record, SimCameraState& state);
    void uploadState(uint8_t* record) const;

    SimUploadReceiver m_upload;
    QString m_uploadPath;
    uint8_t m_uploadFlags = 0;
    bool m_uploadStored = false;
    SimUpgradeDownload m_download;
    SimInstaller m_installer;
    QByteArray m_commandState;
    int m_streamFormat = 0;
    QString m_version;
    QString m_installedVersion;  // of the upgrade system installed, run from the next restart
    uint32_t m_packedVersion = 0;
    bool m_helper = false;
};

}  // namespace vexa::pc::sim

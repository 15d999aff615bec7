#pragma once

#include "uvc/transfer/UpgradeRecords.h"

#include <cstdint>

namespace vexa::pc {

class DeviceChannel;

// The extension-unit selectors of the camera's upgrade program: one 60-byte SET_CUR or GET_CUR
// per call, moving the caller's record unchanged. The firmware upgrader builds and reads the
// records; these wrappers check neither mode, initialisation nor system type, since they run
// while the upgrader owns the camera. Every buffer belongs to the caller and holds 60 bytes.
// A command group of UvcDevice; any thread may call it.
class UpgradeProgramSelectors
{
public:
    explicit UpgradeProgramSelectors(DeviceChannel& channel);

    // Selector 6, GET: the magic text of the upgrade program.
    bool transFileMagicGet(uint8_t* buf);
    // Selector 1, SET: the upload start record.
    bool transFileStart(uint8_t* rec);
    // Selector 1, GET: the upload state; 0, or -1 on failure.
    int transFileTransStateGet(UpgradeFileUpState* st);
    // Selector 6, SET: one upload data packet; 0, or -1 on failure.
    int transFileTrans(uint8_t* rec);
    // Selector 3, SET: a NUL-terminated shell command the camera runs.
    bool ugSyscall(uint8_t* rec);
    // Selector 5, SET: an upgrade command record.
    bool ugUpCmd(uint8_t* rec);
    // Selector 5, GET: the state of the last upgrade command.
    bool ugUpCmdState(uint8_t* rec);
    // Selector 4, SET: a download request record.
    bool fileDownloadReq(uint8_t* rec);
    // Selector 4, GET: the download state.
    bool fileDownloadStateGet(UpgradeFileDownloadState* st);
    // Selector 7, GET: the version of the upgrade program, packed a.b.c.d with a in the highest
    // byte; 0 on failure.
    uint32_t getUpgradeProgramVer();

private:
    bool setRecord(int selector, const uint8_t* rec, const char* failure, const char* function);
    bool getRecord(int selector, uint8_t* rec, const char* failure, const char* function);

    DeviceChannel& m_channel;
};

}  // namespace vexa::pc

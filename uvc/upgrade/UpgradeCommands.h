#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace vexa::pc {

class UpgradeCamera;

// The commands of the camera's upgrade program: 60-byte records written on its selector 5
// (byte 0 the command, its arguments from byte 1, the rest zero) and the state of the last one
// read back there; shell commands on selector 3; the magic answer on selector 6 that tells
// which program runs. Everything goes to the job's current camera object; a failed transfer
// is false and the caller logs what failed.
class UpgradeCommands
{
public:
    using Record = std::array<uint8_t, 60>;

    enum Code : uint8_t {
        FormatUbi = 1,
        WriteUbi = 2,
        RenameFw = 3,
        FreeSource = 4,
        Bspatch = 5,
        ResetTransState = 8,
        PackLog = 9,
        StreamType = 10,
    };

    // States of a patching command (state byte 1).
    enum BspatchState : uint8_t {
        BspatchIdle = 0,
        BspatchBusy = 1,
        BspatchDone = 2,
        BspatchFailed = 3
    };

    // Which program answers on selector 6: NoAnswer when the read failed, Other when the
    // answer is neither program's.
    enum class Magic { NoAnswer, Other, Helper, UpgradeProgram };

    // The remote files of an upgrade.
    static constexpr const char* kRemoteFw = "/app/updater/fw";
    static constexpr const char* kRemotePatchList = "/app/updater/fwpt";
    static constexpr const char* kRemoteUgfs = "/app/updater/ug";

    explicit UpgradeCommands(UpgradeCamera& camera);

    // Records, exact bytes.
    static Record plain(Code code);
    static Record streamTypeRecord(int format);
    // Build type 0 release .. 3 other; the version travels big-endian.
    static Record renameRecord(int buildType, uint32_t version);
    static Record bspatchRecord();
    static Record ubiRecord(Code code);
    // The longest shell text a record holds with its NUL.
    static constexpr int kMaxShellText = 59;
    // A shell text, NUL-terminated and NUL-padded; none for a text longer than kMaxShellText
    // or holding a NUL, which the record could only carry cut short.
    static std::optional<Record> shellRecord(const QByteArray& text);

    bool send(const Record& record);
    // Clears bytes 0 .. clear-1 and reads the state of the last command into `state`.
    bool readState(Record& state, int clear);
    // A NUL-terminated shell text on selector 3; a failed write logs critical "ugSyscall
    // failed:" with the text. A text shellRecord() refuses is refused here too, logged and
    // never sent: the camera would run it cut short.
    bool syscall(const QByteArray& text);
    // Reads the magic into a cleared record.
    Magic readMagic();

private:
    UpgradeCamera& m_camera;
};

}  // namespace vexa::pc

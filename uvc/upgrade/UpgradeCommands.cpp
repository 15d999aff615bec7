#include "uvc/upgrade/UpgradeCommands.h"

#include "uvc/device/UvcDevice.h"
#include "uvc/upgrade/UpgradeCamera.h"

#include <QDebug>
#include <QtEndian>

#include <cstring>

namespace vexa::pc {

namespace {

// The file system image of an old camera's upgrade system goes to volume 6.
constexpr uint8_t kUbiVolume = 6;
// The rename names the new image with a trailing blank, 16 characters in all.
constexpr char kRenameTarget[] = "/app/updater/fw ";
constexpr int kRenameTargetAt = 6;
// The camera's image, the image to produce and the patch list, each ended by "#".
constexpr char kBspatchArgs[] = "/app/updater/fw#/app/updater/fw#/app/updater/fwpt#";

// The magic answers, compared with their terminating zero.
constexpr char kHelperMagic[] = "010203.VX";
constexpr char kProgramMagic[] = "010203.VX_upgrade";

void putText(UpgradeCommands::Record& record, int at, const char* text, size_t length)
{
    std::memcpy(record.data() + at, text, length);
}

}  // namespace

UpgradeCommands::UpgradeCommands(UpgradeCamera& camera)
    : m_camera(camera)
{
}

UpgradeCommands::Record UpgradeCommands::plain(Code code)
{
    Record record{};
    record[0] = code;
    return record;
}

UpgradeCommands::Record UpgradeCommands::streamTypeRecord(int format)
{
    Record record = plain(StreamType);
    record[1] = uint8_t(format);
    return record;
}

UpgradeCommands::Record UpgradeCommands::renameRecord(int buildType, uint32_t version)
{
    Record record = plain(RenameFw);
    record[1] = uint8_t(buildType);
    qToBigEndian<uint32_t>(version, record.data() + 2);
    putText(record, kRenameTargetAt, kRenameTarget, sizeof kRenameTarget - 1);
    return record;
}

UpgradeCommands::Record UpgradeCommands::bspatchRecord()
{
    static_assert(sizeof kBspatchArgs <= 59, "the patch arguments fit the record");
    Record record = plain(Bspatch);
    putText(record, 1, kBspatchArgs, sizeof kBspatchArgs);
    return record;
}

UpgradeCommands::Record UpgradeCommands::ubiRecord(Code code)
{
    Record record = plain(code);
    record[1] = kUbiVolume;
    putText(record, 2, kRemoteUgfs, std::strlen(kRemoteUgfs) + 1);
    return record;
}

bool UpgradeCommands::send(const Record& record)
{
    UvcDevice* device = m_camera.cur();
    Record copy = record;
    return device != nullptr && device->ugUpCmd(copy.data());
}

bool UpgradeCommands::readState(Record& state, int clear)
{
    std::memset(state.data(), 0, size_t(clear));
    UvcDevice* device = m_camera.cur();
    return device != nullptr && device->ugUpCmdState(state.data());
}

std::optional<UpgradeCommands::Record> UpgradeCommands::shellRecord(const QByteArray& text)
{
    if (text.size() > kMaxShellText || text.contains('\0'))
        return std::nullopt;
    Record record{};
    putText(record, 0, text.constData(), size_t(text.size()));
    return record;
}

bool UpgradeCommands::syscall(const QByteArray& text)
{
    std::optional<Record> record = shellRecord(text);
    if (!record) {
        qCritical() << "Shell command refused, it would be cut:" << text;
        return false;
    }
    UvcDevice* device = m_camera.cur();
    if (device != nullptr && device->ugSyscall(record->data()))
        return true;
    qCritical() << "ugSyscall failed:" << text.constData();
    return false;
}

UpgradeCommands::Magic UpgradeCommands::readMagic()
{
    Record record{};
    UvcDevice* device = m_camera.cur();
    if (device == nullptr || !device->transFileMagicGet(record.data()))
        return Magic::NoAnswer;
    if (std::memcmp(record.data(), kProgramMagic, sizeof kProgramMagic) == 0)
        return Magic::UpgradeProgram;
    if (std::memcmp(record.data(), kHelperMagic, sizeof kHelperMagic) == 0)
        return Magic::Helper;
    return Magic::Other;
}

}  // namespace vexa::pc

#include "uvc/commands/PresetCommands.h"

#include "uvc/commands/ByteWriter.h"
#include "uvc/commands/WireValues.h"
#include "uvc/transport/XuSelectors.h"

#include <QDebug>
#include <QMessageLogger>

#include <cstring>

namespace vexa::pc {

namespace {

constexpr int kTransfer = XuSelector::kTransferSize;

enum Operation : uint8_t { OpAdd = 0, OpRemove = 1, OpQuery = 2, OpTrigger = 3 };
constexpr uint8_t kQuerySubcommand = 0x01;

// A query answer: 0xAA, 1, the not-present flag, then the record.
constexpr uint8_t kAnswerSync = 0xAA;
constexpr uint8_t kAnswerKind = 1;
constexpr int kAnswerRecord = 3;
constexpr int kRecordHeader = 10;  // id, x, y, z, zoom, name length
constexpr int kRecordNameLen = 9;

bool isUtf8Continuation(char c)
{
    return (static_cast<uint8_t>(c) & 0xC0) == 0x80;
}

}  // namespace

PresetCommands::PresetCommands(DeviceChannel& channel)
    : m_sender(channel)
{
}

int PresetCommands::utf8PrefixLength(const char* name, int length, int limit)
{
    if (length <= limit)
        return length;
    int cut = limit;
    // name[cut] is the first byte left out: a continuation byte there means the character
    // that starts before it would be split.
    while (cut > 0 && isUtf8Continuation(name[cut]))
        --cut;
    return cut;
}

int PresetCommands::request(const uint8_t* buffer, const char* failure, const char* function)
{
    if (m_sender.xuSet(XuSelector::kMainPreset, buffer) != kTransfer) {
        QMessageLogger(nullptr, 0, function).critical() << failure;
        return -1;
    }
    return 0;
}

int PresetCommands::presetPositionAdd(const UvcPreSetPosInfo* info)
{
    if (!info || info->nameLen > UvcPreSetPosInfo::kNameCapacity)
        return -1;
    const int nameLen = utf8PrefixLength(info->name, info->nameLen, kMaxNameOnWire);
    uint8_t buffer[kTransfer] = {};
    ByteWriter w(buffer, kTransfer);
    w.u8(OpAdd).u8(info->id).s16(info->x).s16(info->y).s16(info->z).u16(info->zoom);
    w.u8(static_cast<uint8_t>(nameLen)).bytes(info->name, nameLen);
    return request(buffer, "add gimbal preset pose failed", Q_FUNC_INFO);
}

int PresetCommands::presetPositionRemove(uint8_t id)
{
    const uint8_t buffer[kTransfer] = {OpRemove, id};
    return request(buffer, "remove gimbal preset pose failed", Q_FUNC_INFO);
}

int PresetCommands::presetPositionTrigger(uint8_t id)
{
    const uint8_t buffer[kTransfer] = {OpTrigger, id};
    return request(buffer, "trigger gimbal preset pose failed", Q_FUNC_INFO);
}

int PresetCommands::presetPositionGet(uint8_t id, UvcPreSetPosInfo* info)
{
    if (!info)
        return -1;
    const uint8_t query[kTransfer] = {OpQuery, kQuerySubcommand, id};
    if (request(query, "query gimbal preset failed", Q_FUNC_INFO) != 0)
        return -1;
    return readAnswer(*info);
}

int PresetCommands::readAnswer(UvcPreSetPosInfo& info)
{
    uint8_t answer[kTransfer] = {};
    const int got = m_sender.xuGet(XuSelector::kMainPreset, answer);
    if (got < 0) {
        qCritical() << "get gimbal preset failed";
        return -1;
    }
    // A short answer is fine as long as it holds every byte read from it: bytes it did not
    // bring are no part of the camera's record.
    const auto missing = [got](int needed) {
        if (got >= needed)
            return false;
        qCritical().noquote()
            << QStringLiteral("Preset answer too short: %1 bytes, %2 needed").arg(got).arg(needed);
        return true;
    };
    if (missing(kAnswerRecord))
        return -1;
    if (answer[0] != kAnswerSync || answer[1] != kAnswerKind) {
        qCritical() << "Preset info invalid" << int(answer[0]) << int(answer[1]);
        return -1;
    }
    if (answer[2] != 0) {
        qInfo() << "Preset not present" << int(answer[2]);
        info.id = UvcPreSetPosInfo::kAbsentId;
        return 0;
    }
    if (missing(kAnswerRecord + kRecordHeader))
        return -1;
    const uint8_t* record = answer + kAnswerRecord;
    const int nameLen = record[kRecordNameLen];
    if (nameLen > kMaxNameOnWire) {
        qCritical() << "Preset info name len error" << nameLen;
        return -1;
    }
    if (missing(kAnswerRecord + kRecordHeader + nameLen))
        return -1;
    info.id = record[0];
    info.x = wire::s16(record + 1);
    info.y = wire::s16(record + 3);
    info.z = wire::s16(record + 5);
    info.zoom = wire::u16(record + 7);
    info.nameLen = static_cast<uint8_t>(nameLen);
    std::memcpy(info.name, record + kRecordHeader, static_cast<size_t>(nameLen));
    return 0;
}

}  // namespace vexa::pc

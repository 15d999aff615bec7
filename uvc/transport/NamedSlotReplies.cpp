#include "uvc/transport/NamedSlotReplies.h"

#include "uvc/transport/ProtocolMsg.h"

#include <QDebug>

#include <cstring>

namespace vexa::pc {

namespace {

enum class SlotShape { IntByte0, AiShortStatus };

struct ReplyRow
{
    uint8_t set;
    uint16_t id;
    const char* name;
    SlotShape shape;
    int dataNeeded;  // response data bytes the shape reads
};

constexpr ReplyRow kRows[] = {
    {ProtocolMsg::kSetCamera, 0x1D2, "GET_CAMERA_FACEFOCUS", SlotShape::IntByte0, 1},
    {ProtocolMsg::kSetCamera, 0x3C2, "SET_CAMERA_DEVSTATUS", SlotShape::IntByte0, 1},
    {ProtocolMsg::kSetAi, 0x092, "AI_FETCH_SHORT_STATUS", SlotShape::AiShortStatus, 38},
};

struct SetName
{
    uint8_t set;
    const char* name;
};

constexpr SetName kSetNames[] = {
    {ProtocolMsg::kSetCamera, "Camera"},
    {ProtocolMsg::kSetAi, "AI"},
};

constexpr int kResultOffset = ProtocolMsg::kHeaderSize;
constexpr int kDataOffset = ProtocolMsg::kHeaderSize + 1;

const char* setName(uint8_t set)
{
    for (const SetName& s : kSetNames) {
        if (s.set == set)
            return s.name;
    }
    return nullptr;
}

// Tracking modes other than 0-2 are reported as 0 (standard).
int trackingMode(uint8_t raw)
{
    return raw >= 3 ? 0 : raw;
}

ReplySlotRelay::Invocation aiStatusInvocation(const uint8_t* data)
{
    const int target = data[30];
    const int zoom = data[31];
    const int mode = trackingMode(data[32]);
    const int modeVertical = trackingMode(data[37]);
    float factor = 0.0f;
    static_assert(sizeof factor == 4, "the zoom factor is a 32-bit float on the wire");
    std::memcpy(&factor, data + 33, sizeof factor);  // little-endian, as the host
    qDebug() << "AI Status: " << target << zoom << mode << factor;
    return [=](QObject* receiver, const char* slot) {
        return QMetaObject::invokeMethod(receiver, slot, Qt::AutoConnection, Q_ARG(int, target),
                                         Q_ARG(int, zoom), Q_ARG(int, mode),
                                         Q_ARG(int, modeVertical), Q_ARG(float, factor));
    };
}

ReplySlotRelay::Invocation byteInvocation(const uint8_t* data)
{
    const int value = data[0];
    return [=](QObject* receiver, const char* slot) {
        return QMetaObject::invokeMethod(receiver, slot, Qt::AutoConnection, Q_ARG(int, value));
    };
}

}  // namespace

bool NamedSlotReplies::deliver(const uint8_t* frame, int length, ReplySlotRelay& relay)
{
    uint16_t cmd;
    std::memcpy(&cmd, frame + 10, sizeof cmd);
    const uint8_t set = static_cast<uint8_t>(cmd >> 12);
    const uint16_t id = cmd & 0x0FFF;

    const char* nameOfSet = setName(set);
    if (!nameOfSet) {
        qCritical() << "Unknown cmd set =" << set;
        return false;
    }
    const ReplyRow* row = nullptr;
    for (const ReplyRow& r : kRows) {
        if (r.set == set && r.id == id)
            row = &r;
    }
    if (!row) {
        qCritical().noquote() << "Unknown cmd id =" << Qt::hex << id << "in" << nameOfSet
                              << "cmd set";
        return false;
    }
    const int result = frame[kResultOffset];
    if (result != 0) {
        qCritical().noquote() << "Error response =" << result
                              << QStringLiteral("in cmd set %1, cmd id %2")
                                     .arg(QLatin1String(nameOfSet), QLatin1String(row->name));
        return false;
    }
    const int dataLength = length - kDataOffset;
    if (dataLength < row->dataNeeded) {
        qCritical().noquote() << QStringLiteral("Reply too short in cmd set %1, cmd id %2:")
                                     .arg(QLatin1String(nameOfSet), QLatin1String(row->name))
                              << "data length" << dataLength;
        return false;
    }
    const uint8_t* data = frame + kDataOffset;
    relay.deliver(row->shape == SlotShape::AiShortStatus ? aiStatusInvocation(data)
                                                         : byteInvocation(data));
    return true;
}

}  // namespace vexa::pc

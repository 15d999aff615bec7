#include "platform/linux/UsbLocationId.h"

#include "platform/UsbDeviceRef.h"

#include <QStringList>
#include <QVector>

namespace vexa::pc::platform {

namespace {

constexpr int kBusShift = 24;
constexpr int kFieldBits = 4;
constexpr uint32_t kHashMask = 0x000FFFFFu;

// FNV-1a over the text: stable between runs and builds, unlike qHash.
uint32_t stableHash(const QByteArray& text)
{
    uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

uint32_t UsbLocationId::fromTopology(int busNumber, const QString& devicePath)
{
    const QStringList parts = devicePath.trimmed().split(QLatin1Char('.'));
    QVector<int> ports;
    for (const QString& part : parts) {
        bool ok = false;
        const int port = part.toInt(&ok, 10);
        if (!ok || port < 1 || port > 255)
            return UsbDeviceRef::kUnknownLocation;
        ports.append(port);
    }
    if (busNumber < 1 || busNumber > 255 || ports.isEmpty())
        return UsbDeviceRef::kUnknownLocation;

    const uint32_t bus = static_cast<uint32_t>(busNumber) << kBusShift;
    bool regular = busNumber <= kMaxBus && ports.size() <= kPortFields;
    for (const int port : ports)
        regular = regular && port <= kMaxPort;
    if (!regular) {
        const QByteArray key = QByteArray::number(busNumber) + '-'
                               + devicePath.trimmed().toLatin1();
        return (bus & 0xFF000000u) | (stableHash(key) & kHashMask);
    }
    uint32_t id = bus;
    int shift = kBusShift;
    for (const int port : ports) {
        shift -= kFieldBits;
        id |= static_cast<uint32_t>(port) << shift;
    }
    return id;
}

}  // namespace vexa::pc::platform

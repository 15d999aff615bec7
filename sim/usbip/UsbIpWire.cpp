#include "sim/usbip/UsbIpWire.h"

#include <QList>

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace vexa::pc::sim::usbip {

UrbCommand UrbCommand::parse(const uint8_t* header)
{
    UrbCommand c;
    c.command = getBe32(header);
    c.seqnum = getBe32(header + 4);
    c.devid = getBe32(header + 8);
    c.direction = getBe32(header + 12);
    c.endpoint = getBe32(header + 16);
    if (c.command == kCmdUnlink) {
        c.unlinkSeqnum = getBe32(header + 20);
        return c;
    }
    c.transferFlags = getBe32(header + 20);
    c.transferLength = getBe32(header + 24);
    c.numberOfPackets = getBe32(header + 32);
    std::memcpy(c.setup, header + 40, sizeof c.setup);
    return c;
}

namespace {

QByteArray basicHeader(uint32_t command, uint32_t seqnum)
{
    QByteArray out;
    out.reserve(kUrbHeaderSize);
    appendBe32(out, command);
    appendBe32(out, seqnum);
    appendBe32(out, 0);  // devid, direction and endpoint are the client's to fill in
    appendBe32(out, 0);
    appendBe32(out, 0);
    return out;
}

}  // namespace

QByteArray retSubmit(uint32_t seqnum, int32_t status, const QByteArray& data,
                     const QList<IsoPacket>* iso, uint32_t startFrame)
{
    QByteArray out = basicHeader(kRetSubmit, seqnum);
    appendBe32(out, static_cast<uint32_t>(status));
    appendBe32(out, static_cast<uint32_t>(data.size()));
    appendBe32(out, iso != nullptr ? startFrame : 0);
    appendBe32(out, iso != nullptr ? static_cast<uint32_t>(iso->size()) : kNotIso);
    uint32_t errors = 0;
    if (iso != nullptr) {
        for (const IsoPacket& packet : *iso)
            errors += packet.status != 0 ? 1 : 0;
    }
    appendBe32(out, errors);
    out.append(QByteArray(8, '\0'));
    out.append(data);
    if (iso != nullptr) {
        for (const IsoPacket& packet : *iso) {
            appendBe32(out, packet.offset);
            appendBe32(out, packet.length);
            appendBe32(out, packet.actualLength);
            appendBe32(out, static_cast<uint32_t>(packet.status));
        }
    }
    return out;
}

QByteArray retUnlink(uint32_t seqnum, int32_t status)
{
    QByteArray out = basicHeader(kRetUnlink, seqnum);
    appendBe32(out, static_cast<uint32_t>(status));
    out.append(QByteArray(24, '\0'));
    return out;
}

bool sendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool receiveAll(int fd, void* buffer, size_t size)
{
    auto* p = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = ::recv(fd, p, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace vexa::pc::sim::usbip

#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace vexa::pc::sim {

class SimCameraState;
struct SimFaults;

// The main system's image download on extension-unit selector 4 (60-byte records,
// little-endian):
//   request      SET [0][width u16][height u16][quality u16][name, NUL-terminated]
//   resend       SET [3][seq u32]...   the next packet read is `seq`
//   information  GET [1][1 ready, 0 absent][width][height][size u32][quality][CRC-32 u32][name]
//   packet       GET [2][seq u32][CRC-16/USB of bytes 0..8+n with its own field 0][n u16][n bytes]
// A request opens the transfer; the first read answers the information, every later read the
// next packet. The host's control record [1][0...] closes it. The stored file is sent as it is,
// whatever size and quality are asked for. Not thread-safe: the owning camera serialises access.
class SimMainDownload
{
public:
    static constexpr int kPacketSize = 51;

    bool isOpen() const { return m_open; }
    void close();

    // A request or a resend request: 60, or -1 when the camera stalls.
    int set(const uint8_t* record, const SimCameraState& state, SimFaults& faults);
    void get(uint8_t* record, SimFaults& faults);

private:
    int request(const uint8_t* record, const SimCameraState& state);
    void information(uint8_t* record) const;
    void packet(uint8_t* record, SimFaults& faults);
    uint32_t packetCount() const;

    bool m_open = false;
    bool m_informed = false;
    QByteArray m_request;  // the request record, whose size, quality and name are echoed
    QByteArray m_name;
    std::optional<QByteArray> m_image;
    uint32_t m_next = 1;
};

}  // namespace vexa::pc::sim

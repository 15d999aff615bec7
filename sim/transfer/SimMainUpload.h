#pragma once

#include "sim/transfer/SimUploadReceiver.h"

#include <QString>

#include <cstdint>

namespace vexa::pc::sim {

class SimCameraState;
struct SimFaults;

// The main system's file upload on extension-unit selector 3 (60-byte records, little-endian):
//   file    SET [0][length u32][packet size u16 = 51][name, NUL-terminated, 51 bytes]
//   packet  SET [4][seq u32][CRC-16/USB of bytes 1..8+n with its own field 0][n u16][n bytes]
//   state   GET [1 receiving, 2 complete][last packet held without a gap u32][length u32]
// A file record opens the transfer; the host's control record [1][0...] closes it (the
// extension unit tells that record apart from the AI switch by whether a transfer is open).
// The file replaces the stored one once every byte is there. Not thread-safe: the owning
// camera serialises access.
class SimMainUpload
{
public:
    static constexpr int kPacketSize = 51;

    bool isOpen() const { return m_receiver.isActive(); }
    void close() { m_receiver.reset(); }

    // A file record or a data packet: 60, or -1 when the camera stalls (a record it does not
    // take, a packet while no transfer is open). A damaged or misplaced packet is taken and
    // dropped, as the firmware does.
    int set(const uint8_t* record, SimCameraState& state, SimFaults& faults);
    void get(uint8_t* record) const;

private:
    int begin(const uint8_t* record, SimCameraState& state);
    void receive(const uint8_t* record, SimCameraState& state, SimFaults& faults);

    SimUploadReceiver m_receiver;
    QString m_name;
    bool m_stored = false;
};

}  // namespace vexa::pc::sim

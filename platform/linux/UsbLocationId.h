#pragma once

#include <QString>

#include <cstdint>

namespace vexa::pc::platform {

// The location id of a USB device: a number that names the port it is plugged into, so that it
// stays the same when the device comes back on the same port and differs between ports.
//
// Layout: the bus number in the top byte, then the port of each tier of the device path in a
// 4-bit field, from the top down ("2-1.4" on bus 2: 0x02140000). Port numbers start at 1, so
// the first field of a real path is never 0.
//
// Fallback, for paths deeper than six tiers, a port above 15 or a bus above 254: the first port
// field is 0 and the 20 bits below it hold a hash of the bus and the whole path. It is stable
// for the port, never equals an id of the regular layout, and differs between ports except for
// a one-in-a-million chance between two such far-away ports.
class UsbLocationId
{
public:
    static constexpr int kPortFields = 6;
    static constexpr int kMaxPort = 15;
    static constexpr int kMaxBus = 254;  // 255 could give all bits set, which means "unknown"

    // `busNumber` from sysfs "busnum"; `devicePath` from "devpath": the ports from the root hub
    // down, dot-separated ("1.4"). The unknown location (all bits set) when either is unusable.
    static uint32_t fromTopology(int busNumber, const QString& devicePath);
};

}  // namespace vexa::pc::platform

#pragma once

// Transfer faults of the simulated camera on its extension unit, for the transfer tests.

#include "platform/VideoControl.h"
#include "sim/faults/SimFaults.h"

namespace vexa::pc::test {

// Strikes `count` times on `selector` of the extension unit (`request` -1: any request); the
// transfer stalls, or moves `bytes` bytes when that is 0 or more.
inline sim::SimTransferFault xuFault(int selector, int request, sim::SimCountedFault count,
                                     int bytes = -1)
{
    sim::SimTransferFault fault;
    fault.target.unit = sim::SimTransferTarget::ExtensionUnit;
    fault.target.selector = selector;
    fault.target.request = request;
    fault.bytes = bytes;
    fault.count = count;
    return fault;
}

inline sim::SimTransferFault xuFault(int selector, platform::UvcRequest request,
                                     sim::SimCountedFault count, int bytes = -1)
{
    return xuFault(selector, int(request), count, bytes);
}

}  // namespace vexa::pc::test

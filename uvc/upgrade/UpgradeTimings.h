#pragma once

namespace vexa::pc {

// The waits and time limits of the firmware upgrade and the log export (seconds of restarts,
// busy-camera retries, patching rounds, transfer limits) all pass through here, so that tests
// can shorten them together without changing their order. Any thread may read them.
class UpgradeTimings
{
public:
    // `nominalMs` at the current scale; a wait that is not zero stays at least 1 ms, so that
    // polling loops never spin.
    static int scaled(int nominalMs);

    // Tests only: every wait and limit becomes `percent` % of its nominal value (restore with
    // reset()).
    static void setPercent(int percent);
    static void reset();
};

}  // namespace vexa::pc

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
    // How long the job waits at most for a restarted camera to come back (its boot, the
    // host's enumeration of it, the list's set-up): `nominalMs` at the deadlines' own scale.
    // A wait of the camera's, not of the job's: shortening the job's waits leaves it alone.
    static int deadline(int nominalMs);

    // Tests only: every wait, limit and deadline becomes `percent` % of its nominal value
    // (restore with reset()).
    static void setPercent(int percent);
    // Tests only, after setPercent: the deadlines alone at `percent` %.
    static void setDeadlinePercent(int percent);
    static void reset();
};

}  // namespace vexa::pc

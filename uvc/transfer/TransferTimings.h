#pragma once

namespace vexa::pc {

// The long limits of the main system's own file transfers, read through this one place so that
// tests can shorten them. Values are milliseconds of a monotonic clock, counted from the start
// of the transfer; any thread may read them.
class TransferTimings
{
public:
    struct Values
    {
        int uploadSendLimitMs = 90000;      // every data packet written
        int uploadConfirmLimitMs = 100000;  // the camera confirmed the whole file
        int downloadLimitMs = 90000;        // every data packet read
    };

    static Values current();
    // Tests only: replace the limits (restore with reset()).
    static void set(const Values& values);
    static void reset();
};

}  // namespace vexa::pc

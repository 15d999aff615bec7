#pragma once

namespace vexa::pc {

// The long fixed waits of bringing up an arriving camera, read through this one place so that
// tests can shorten them. Values are in milliseconds; any thread may read them.
class DeviceTimings
{
public:
    struct Values
    {
        int arrivalSettleMs = 500;  // after the arrival, before the camera is opened
        int initDelayMs = 4500;     // after opening, before the identity is asked for
        int initRetryMs = 1000;     // between failed initialisation attempts
        int netLinkWaitMs = 3000;   // network mode: before each look for a newly appeared link
    };

    static Values current();
    // Tests only: replace the waits (restore with reset()).
    static void set(const Values& values);
    static void reset();
};

}  // namespace vexa::pc

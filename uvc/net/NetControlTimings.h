#pragma once

namespace vexa::pc {

// The waits of one HTTP exchange with a camera in network mode, read through this one place so
// that tests can shorten them. Values are milliseconds of a monotonic clock; any thread may
// read them.
class NetControlTimings
{
public:
    struct Values
    {
        int guardMs = 4000;          // silence: no connection, no answer, no further body bytes
        int connectingMs = 5000;     // until the connection is made
        int exchangeLimitMs = 5000;  // whole exchange, from the start of the request
    };

    static Values current();
    // Tests only: replace the waits (restore with reset()).
    static void set(const Values& values);
    static void reset();
};

}  // namespace vexa::pc

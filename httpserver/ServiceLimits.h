#pragma once

namespace vexa::pc {

// The bounds the local HTTP service puts on its peers, read through one place so that tests
// can shorten the deadline. Any thread may read them.
struct ServiceLimits
{
    int connectionsPerPeer = 8;   // a camera fetches, asks and reports on a handful at most
    int connectionsInAll = 64;
    int requestHeadMs = 10000;    // from the connection's start, or its previous response's end

    static ServiceLimits current();
    // Tests only; reset() restores the defaults.
    static void set(const ServiceLimits& limits);
    static void reset();
};

}  // namespace vexa::pc

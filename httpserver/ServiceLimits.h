#pragma once

namespace vexa::pc {

// The bounds the local HTTP service puts on its peers, read through one place so that tests
// can shorten the deadline and narrow the bounds. Any thread may read them.
struct ServiceLimits
{
    int connectionsPerPeer = 8;  // a camera fetches, asks and reports on a handful at most
    int connectionsInAll = 64;
    // Package checks that one peer may have waiting at a time: a camera asks for a
    // description and then for the file, and an answered request frees its place.
    int checksPerPeer = 4;
    // A request, head and body, must have arrived whole this long after the connection's
    // start or its previous response's end.
    int requestMs = 10000;

    static ServiceLimits current();
    // Tests only; reset() restores the defaults.
    static void set(const ServiceLimits& limits);
    static void reset();
};

}  // namespace vexa::pc

#pragma once

namespace vexa::pc {

// The waits of every cloud exchange, read through this one place so that tests can shorten
// them. Readable from any thread.
class CloudTimings
{
public:
    CloudTimings() = delete;

    // How long a connection to a cloud server may take (5000 ms).
    static int connectingTimeoutMs();
    // Longest whole exchange of a job on the thread pool (6000 ms).
    static int jobGuardMs();
    // Longest silence in the package downloader's exchanges (5000 ms): the guard restarts
    // whenever the request is written, the response headers arrive or body data comes in.
    static int downloadSilenceMs();
    // How long the cloud jobs under way may go on once the application closes (250 ms):
    // within it the process must be gone whatever the network does.
    static int exitGraceMs();

    // Test seam: replaces the three durations for the rest of the process.
    static void setForTesting(int connectingMs, int jobGuardMs, int downloadSilenceMs);
};

}  // namespace vexa::pc

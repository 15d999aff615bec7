#pragma once

#include "cloud/CloudExchange.h"

#include <QString>
#include <QUrl>

namespace vexa::pc {

// Where the usage, state and event reports go: plain HTTP to port 10007 of a host fixed at
// build time (the CMake cache variable KALVEN_STATS_HOST), never read from the settings file.
class StatisticsServer
{
public:
    StatisticsServer() = delete;

    static constexpr int kPort = 10007;

    // "http://" + host + ":10007" + path; any thread.
    static QUrl url(const QString& path);

    // False when the host is a placeholder: a name under ".invalid", which never resolves, as
    // the default of a build made without a statistics host is. Reports are then not sent;
    // the first refusal logs why, once per host. Any thread.
    static bool reportsEnabled();

    // How every report job talks to the server: one attempt within the job guard, refusals
    // logged as critical, and a request that cannot start still waits out its time-outs.
    static CloudExchange::Options reportOptions(const char* connectingWarning);

    // Test seam: replaces "http://host:10007" with `base` (for example a loopback server's
    // "http://127.0.0.1:PORT"); an empty text restores the built-in host.
    static void setBaseForTesting(const QString& base);
};

}  // namespace vexa::pc

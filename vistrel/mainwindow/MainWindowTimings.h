#pragma once

namespace vexa::pc {

// The long fixed waits of the main window, read through this one place so that tests can
// shorten them. Values are in milliseconds.
class MainWindowTimings
{
public:
    struct Values
    {
        int usagePeriodMs = 300000;       // usage reports
        int usageQuietMs = 90000;         // a tick this close makes a device-added report moot
        int deviceAddedReportMs = 10000;  // after an arrival
        int softwareCheckMs = 2000;       // after start-up: ask for a newer application
        int resumeBlockMs = 3000;         // the Sleep button ignores clicks after a Resume
        int factoryResetWaitMs = 4500;    // the camera restarts its settings
        // The network-mode log export: after the log is prepared, after the address request,
        // the longest wait for the camera in network mode and the interval of its look-ups.
        int logPreparePauseMs = 500;
        int addressChangePauseMs = 3000;
        int netModeWaitMs = 50000;
        int netModeLookMs = 1000;
    };

    static Values current();
    // Tests only: replace the waits (restore with reset()).
    static void set(const Values& values);
    static void reset();
};

}  // namespace vexa::pc

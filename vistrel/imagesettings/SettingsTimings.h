#pragma once

namespace vexa::pc {

// The fixed waits of the settings dialogs, read through this one place so that tests can
// shorten them. Values are in milliseconds; user-interface thread only.
class SettingsTimings
{
public:
    struct Values
    {
        // How long the HDR switch ignores clicks after one: the camera takes that long to
        // switch its image pipeline.
        int hdrLockMs = 2500;
    };

    static Values current();
    // Tests only: replace the waits (restore with reset()).
    static void set(const Values& values);
    static void reset();
};

}  // namespace vexa::pc

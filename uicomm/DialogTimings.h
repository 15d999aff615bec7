#pragma once

namespace vexa::pc {

// The long fixed waits of the progress dialogs, read through this one place so that tests
// can shorten them. Values are in milliseconds; read on the interface thread.
class DialogTimings
{
public:
    struct Values
    {
        // A network-mode camera reports "finished" before it has restarted into its new
        // firmware; the dialog waits this long before it announces success.
        int upgradeSettleMs = 12000;
        // After that, how long the dialog looks for the camera back in the camera list at its
        // new version, the proof of the upgrade.
        int cameraReturnMs = 120000;
    };

    static Values current();
    // Tests only: replace the waits (restore with reset()).
    static void set(const Values& values);
    static void reset();
};

}  // namespace vexa::pc

#pragma once

#include <QKeySequence>
#include <QList>

namespace vexa::pc {

// The key sets of the main window: the 21 Option-key combinations (application shortcuts or
// system-wide hot keys) and the key sets of the two known remote controllers, as data.
class KeyTables
{
public:
    enum Action : int {
        PadUp,
        PadDown,
        PadLeft,
        PadRight,
        SelectDev1,
        SelectDev2,
        SelectDev3,
        SelectDev4,
        ZoomIn,
        ZoomOut,
        ZoomMax,
        ZoomMin,
        GimbalReset,
        AiLockToggle,
        GestureZoomToggle,
        GestureTargetToggle,
        Preset1,
        Preset2,
        Preset3,
        SettingsToggle,
        SleepResume,
        PreviousDev,
        NextDev,
    };

    struct Entry
    {
        int keys;  // Qt key code combined with the modifiers
        Action action;
    };

    // HID ids of the remote controllers, (product id << 16) | vendor id as the HID listing
    // reports them.
    static constexpr quint32 kRemoteType2Id = (0x1017u << 16) | 0x3575u;
    static constexpr quint32 kRemoteType3Id = (0x1018u << 16) | 0x3575u;

    static const QList<Entry>& keyboard();
    static const QList<Entry>& remoteType2();
    static const QList<Entry>& remoteType3();

    static bool isPad(Action action) { return action <= PadRight; }
    static bool autoRepeats(Action action) { return action == ZoomIn || action == ZoomOut; }
    static bool switchesCamera(Action action)
    {
        return (action >= SelectDev1 && action <= SelectDev4) || action == PreviousDev
               || action == NextDev;
    }
    // Qt::Key_Up ... for the pad actions.
    static int padKey(Action action);
    // Whether `key` (a Qt key code without modifiers) is the key of a keyboard entry that
    // repeats while held: its key-up ends the hold.
    static bool releasesRepeatingShortcut(int key);
};

}  // namespace vexa::pc

#include "vistrel/mainwindow/KeyTables.h"

namespace vexa::pc {

namespace {

// Option is Alt here. Remote controller type 3 sends Control+Alt; Qt's Meta would be the
// Super key on this platform, which the remote never sends.
constexpr int kOption = Qt::ALT;
constexpr int kControlOption = Qt::CTRL | Qt::ALT;

}  // namespace

const QList<KeyTables::Entry>& KeyTables::keyboard()
{
    static const QList<Entry> table = {
        {kOption | Qt::Key_Up, PadUp},
        {kOption | Qt::Key_Down, PadDown},
        {kOption | Qt::Key_Left, PadLeft},
        {kOption | Qt::Key_Right, PadRight},
        {kOption | Qt::Key_1, SelectDev1},
        {kOption | Qt::Key_2, SelectDev2},
        {kOption | Qt::Key_3, SelectDev3},
        {kOption | Qt::Key_4, SelectDev4},
        {kOption | Qt::Key_I, ZoomIn},
        {kOption | Qt::Key_O, ZoomOut},
        {kOption | Qt::Key_J, ZoomMax},
        {kOption | Qt::Key_K, ZoomMin},
        {kOption | Qt::Key_R, GimbalReset},
        {kOption | Qt::Key_L, AiLockToggle},
        {kOption | Qt::Key_H, GestureZoomToggle},
        {kOption | Qt::Key_G, GestureTargetToggle},
        {kOption | Qt::Key_Q, Preset1},
        {kOption | Qt::Key_W, Preset2},
        {kOption | Qt::Key_E, Preset3},
        {kOption | Qt::Key_S, SettingsToggle},
        {kOption | Qt::Key_T, SleepResume},
    };
    return table;
}

const QList<KeyTables::Entry>& KeyTables::remoteType2()
{
    static const QList<Entry> table = {
        {Qt::Key_I, ZoomIn},       {Qt::Key_O, ZoomOut},     {Qt::Key_R, GimbalReset},
        {Qt::Key_T, AiLockToggle}, {Qt::Key_1, Preset1},     {Qt::Key_2, Preset2},
        {Qt::Key_3, Preset3},      {Qt::Key_W, PadUp},       {Qt::Key_Z, PadUp},
        {Qt::Key_S, PadDown},      {Qt::Key_A, PadLeft},     {Qt::Key_Q, PadLeft},
        {Qt::Key_D, PadRight},     {Qt::Key_L, SleepResume}, {Qt::Key_P, PreviousDev},
        {Qt::Key_N, NextDev},
    };
    return table;
}

const QList<KeyTables::Entry>& KeyTables::remoteType3()
{
    static const QList<Entry> table = {
        {kControlOption | Qt::Key_F, ZoomIn},       {kControlOption | Qt::Key_H, ZoomOut},
        {kControlOption | Qt::Key_0, GimbalReset},  {kControlOption | Qt::Key_L, AiLockToggle},
        {kControlOption | Qt::Key_Q, Preset1},      {kControlOption | Qt::Key_E, Preset2},
        {kControlOption | Qt::Key_R, Preset3},      {kControlOption | Qt::Key_Up, PadUp},
        {kControlOption | Qt::Key_Down, PadDown},   {kControlOption | Qt::Key_Left, PadLeft},
        {kControlOption | Qt::Key_Right, PadRight}, {kControlOption | Qt::Key_T, SleepResume},
        {kControlOption | Qt::Key_1, PreviousDev},  {kControlOption | Qt::Key_2, NextDev},
    };
    return table;
}

int KeyTables::padKey(Action action)
{
    switch (action) {
    case PadUp:
        return Qt::Key_Up;
    case PadDown:
        return Qt::Key_Down;
    case PadLeft:
        return Qt::Key_Left;
    case PadRight:
        return Qt::Key_Right;
    default:
        return 0;
    }
}

bool KeyTables::releasesRepeatingShortcut(int key)
{
    for (const Entry& entry : keyboard()) {
        if (autoRepeats(entry.action) && int(entry.keys & ~Qt::KeyboardModifierMask) == key)
            return true;
    }
    return false;
}

}  // namespace vexa::pc

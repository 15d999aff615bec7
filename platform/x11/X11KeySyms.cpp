#include "platform/x11/X11KeySyms.h"

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace vexa::pc::platform {

namespace {

struct KeyRow
{
    Qt::Key key;
    unsigned long keysym;
};

// Qt keys outside the character range. F1 to F35 follow from their first row.
constexpr KeyRow kKeyTable[] = {
    {Qt::Key_Escape, XK_Escape},
    {Qt::Key_Tab, XK_Tab},
    {Qt::Key_Backtab, XK_ISO_Left_Tab},
    {Qt::Key_Backspace, XK_BackSpace},
    {Qt::Key_Return, XK_Return},
    {Qt::Key_Enter, XK_KP_Enter},
    {Qt::Key_Insert, XK_Insert},
    {Qt::Key_Delete, XK_Delete},
    {Qt::Key_Pause, XK_Pause},
    {Qt::Key_Print, XK_Print},
    {Qt::Key_SysReq, XK_Sys_Req},
    {Qt::Key_Clear, XK_Clear},
    {Qt::Key_Home, XK_Home},
    {Qt::Key_End, XK_End},
    {Qt::Key_Left, XK_Left},
    {Qt::Key_Up, XK_Up},
    {Qt::Key_Right, XK_Right},
    {Qt::Key_Down, XK_Down},
    {Qt::Key_PageUp, XK_Prior},
    {Qt::Key_PageDown, XK_Next},
    {Qt::Key_Shift, XK_Shift_L},
    {Qt::Key_Control, XK_Control_L},
    {Qt::Key_Meta, XK_Meta_L},
    {Qt::Key_Alt, XK_Alt_L},
    {Qt::Key_AltGr, XK_ISO_Level3_Shift},
    {Qt::Key_CapsLock, XK_Caps_Lock},
    {Qt::Key_NumLock, XK_Num_Lock},
    {Qt::Key_ScrollLock, XK_Scroll_Lock},
    {Qt::Key_Super_L, XK_Super_L},
    {Qt::Key_Super_R, XK_Super_R},
    {Qt::Key_Menu, XK_Menu},
    {Qt::Key_Help, XK_Help},
    {Qt::Key_VolumeDown, XF86XK_AudioLowerVolume},
    {Qt::Key_VolumeMute, XF86XK_AudioMute},
    {Qt::Key_VolumeUp, XF86XK_AudioRaiseVolume},
    {Qt::Key_MediaPlay, XF86XK_AudioPlay},
    {Qt::Key_MediaStop, XF86XK_AudioStop},
    {Qt::Key_MediaPrevious, XF86XK_AudioPrev},
    {Qt::Key_MediaNext, XF86XK_AudioNext},
};

// Keysyms of Unicode characters beyond Latin-1 carry this flag above the code point.
constexpr unsigned long kUnicodeKeysymFlag = 0x01000000;

}  // namespace

QVector<unsigned long> x11KeysymsForQtKey(Qt::Key key)
{
    const auto code = static_cast<unsigned long>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return {XK_F1 + (code - Qt::Key_F1)};
    for (const KeyRow& row : kKeyTable) {
        if (row.key == key)
            return {row.keysym};
    }
    // Qt names character keys by their (upper-case) code point; Latin-1 keysyms are the code
    // point itself.
    if (code >= 0x20 && code <= 0xFF && (code < 0x7F || code >= 0xA0)) {
        KeySym lower = 0;
        KeySym upper = 0;
        XConvertCase(code, &lower, &upper);
        if (lower != code)
            return {lower, code};
        return {code};
    }
    if (code > 0xFF && code < kUnicodeKeysymFlag)
        return {kUnicodeKeysymFlag | code};
    return {};
}

}  // namespace vexa::pc::platform

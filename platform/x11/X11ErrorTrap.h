#pragma once

struct _XDisplay;

namespace vexa::pc::platform {

// Catches the X errors of the requests made on one display between construction and finish().
// Xlib reports errors asynchronously through a process-wide handler; the trap syncs at both
// ends so that exactly the errors of its own requests reach it, and hands errors of other
// displays (for example Qt's own Xlib display) on to the handler it replaced. One trap at a
// time, used on the thread that owns the display.
class X11ErrorTrap
{
public:
    explicit X11ErrorTrap(_XDisplay* display);
    ~X11ErrorTrap();

    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits until the server has processed the requests and returns the first error code, 0
    // when there was none.
    int finish();

private:
    void restore();

    _XDisplay* m_display;
    int m_errorCode = 0;
    bool m_active = false;
};

}  // namespace vexa::pc::platform

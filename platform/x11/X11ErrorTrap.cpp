#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>

#include <atomic>

namespace vexa::pc::platform {

namespace {

struct ActiveTrap
{
    Display* display = nullptr;
    int* errorCode = nullptr;
    XErrorHandler previous = nullptr;
};

// Read by the error handler, which Xlib may call for any display of the process.
std::atomic<ActiveTrap*> g_activeTrap{nullptr};
ActiveTrap g_trap;

int trapError(Display* display, XErrorEvent* event)
{
    ActiveTrap* trap = g_activeTrap.load();
    if (trap && display == trap->display) {
        if (*trap->errorCode == 0)
            *trap->errorCode = event->error_code;
        return 0;
    }
    const XErrorHandler previous = g_trap.previous;
    return previous ? previous(display, event) : 0;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(_XDisplay* display)
    : m_display(display)
{
    // Errors of earlier requests belong to whoever made them, not to this trap.
    XSync(m_display, False);
    g_trap.display = m_display;
    g_trap.errorCode = &m_errorCode;
    g_trap.previous = XSetErrorHandler(trapError);
    g_activeTrap.store(&g_trap);
    m_active = true;
}

X11ErrorTrap::~X11ErrorTrap()
{
    if (m_active)
        finish();
}

int X11ErrorTrap::finish()
{
    if (m_active) {
        XSync(m_display, False);
        restore();
    }
    return m_errorCode;
}

void X11ErrorTrap::restore()
{
    g_activeTrap.store(nullptr);
    XSetErrorHandler(g_trap.previous);
    g_trap = ActiveTrap();
    m_active = false;
}

}  // namespace vexa::pc::platform

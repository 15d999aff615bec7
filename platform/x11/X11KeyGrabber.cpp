#include "platform/x11/X11KeyGrabber.h"

#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11KeySyms.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QtDebug>

// Xlib's headers define macros (None, KeyPress, Bool, ...) that clash with Qt names, so they
// come after every Qt header.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace vexa::pc::platform {

namespace {

struct ModifierRow
{
    Qt::KeyboardModifier qt;
    unsigned x11;
};

// Keypad has no fixed mask: it is the Num Lock modifier of the keyboard map.
constexpr ModifierRow kModifierTable[] = {
    {Qt::ShiftModifier, ShiftMask},
    {Qt::ControlModifier, ControlMask},
    {Qt::AltModifier, Mod1Mask},
    {Qt::MetaModifier, Mod4Mask},
};

// The key modifier bits of an event state; above them sit mouse buttons and the XKB group.
constexpr unsigned kKeyModifierBits = 0xFF;

}  // namespace

std::shared_ptr<X11KeyGrabber> X11KeyGrabber::open()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        qWarning() << "Cannot open the X display for global hot keys";
        return nullptr;
    }
    return std::shared_ptr<X11KeyGrabber>(new X11KeyGrabber(display));
}

X11KeyGrabber::X11KeyGrabber(_XDisplay* display)
    : m_display(display)
    , m_root(DefaultRootWindow(display))
{
    // Without detectable auto-repeat a held key sends a release before every repeated press,
    // and a hot key would fire again and again while it is held.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(m_display, True, &detectable);
    if (!detectable)
        qWarning() << "The X server has no detectable auto-repeat: held hot keys repeat";
    refreshModifierMasks();
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(m_display),
                                                   QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readEvents(); });
    scheduleRead();
}

X11KeyGrabber::~X11KeyGrabber()
{
    m_notifier.reset();
    // Closing the connection releases every grab it holds.
    XCloseDisplay(m_display);
}

std::optional<quint32> X11KeyGrabber::nativeKeycode(Qt::Key key)
{
    std::optional<quint32> result;
    for (unsigned long keysym : x11KeysymsForQtKey(key)) {
        const KeyCode code = XKeysymToKeycode(m_display, keysym);
        if (code != 0) {
            result = code;
            break;
        }
    }
    // The first lookup fetches the keyboard map, a round trip that may queue events.
    scheduleRead();
    return result;
}

quint32 X11KeyGrabber::nativeModifiers(Qt::KeyboardModifiers modifiers)
{
    quint32 mask = 0;
    for (const ModifierRow& row : kModifierTable) {
        if (modifiers & row.qt)
            mask |= row.x11;
    }
    if (modifiers & Qt::KeypadModifier)
        mask |= m_numLockMask;
    return mask;
}

bool X11KeyGrabber::grab(quint32 key, quint32 modifiers, QString& error)
{
    const int code = sendGrabs(key, modifiers, true);
    if (code != 0) {
        // Some variants may have been granted before one was refused: take them back.
        sendGrabs(key, modifiers, false);
        error = QString::number(code);
        return false;
    }
    m_grabs.insert({key, modifiers});
    return true;
}

bool X11KeyGrabber::ungrab(quint32 key, quint32 modifiers, QString& error)
{
    const int code = sendGrabs(key, modifiers, false);
    if (code != 0) {
        error = QString::number(code);
        return false;
    }
    m_grabs.remove({key, modifiers});
    return true;
}

void X11KeyGrabber::setEventHandler(EventHandler handler)
{
    m_handler = std::move(handler);
}

// X matches a grab against the exact modifier state, and Caps Lock and Num Lock are part of
// that state, so every combination is grabbed once per lock state.
QVector<unsigned> X11KeyGrabber::lockVariants(quint32 modifiers) const
{
    QVector<unsigned> variants;
    for (unsigned locks : {0u, unsigned(LockMask), m_numLockMask, LockMask | m_numLockMask}) {
        const unsigned variant = modifiers | locks;
        if (!variants.contains(variant))
            variants.append(variant);
    }
    return variants;
}

int X11KeyGrabber::sendGrabs(quint32 key, quint32 modifiers, bool grab)
{
    X11ErrorTrap trap(m_display);
    for (unsigned variant : lockVariants(modifiers)) {
        if (grab)
            XGrabKey(m_display, int(key), variant, m_root, False, GrabModeAsync, GrabModeAsync);
        else
            XUngrabKey(m_display, int(key), variant, m_root);
    }
    const int code = trap.finish();
    // The syncs read whatever events were waiting into Xlib's queue, where the socket notifier
    // no longer sees them.
    scheduleRead();
    return code;
}

void X11KeyGrabber::scheduleRead()
{
    QTimer::singleShot(0, m_notifier.get(), [this] { readEvents(); });
}

void X11KeyGrabber::readEvents()
{
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        switch (event.type) {
        case KeyPress:
        case KeyRelease:
            handleKey(event.xkey.keycode, event.xkey.state, event.type == KeyPress);
            break;
        case MappingNotify:
            XRefreshKeyboardMapping(&event.xmapping);
            refreshModifierMasks();
            break;
        default:
            break;
        }
    }
}

void X11KeyGrabber::handleKey(quint32 keycode, unsigned state, bool pressed)
{
    if (!pressed) {
        // Matched by key alone: the modifiers may already be up (Alt let go before the arrow).
        const auto held = m_held.find(keycode);
        if (held == m_held.end())
            return;
        const Combination combination = held.value();
        m_held.erase(held);
        if (m_handler)
            m_handler(combination.first, combination.second, false);
        return;
    }
    if (m_held.contains(keycode))
        return;
    const unsigned modifiers = state & kKeyModifierBits & ~unsigned(LockMask);
    for (const Combination& combination :
         {Combination(keycode, modifiers), Combination(keycode, modifiers & ~m_numLockMask)}) {
        if (!m_grabs.contains(combination))
            continue;
        m_held.insert(keycode, combination);
        if (m_handler)
            m_handler(combination.first, combination.second, true);
        return;
    }
}

void X11KeyGrabber::refreshModifierMasks()
{
    m_numLockMask = 0;
    const KeyCode numLock = XKeysymToKeycode(m_display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(m_display);
    if (!map)
        return;
    for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock)
                m_numLockMask = 1u << modifier;
        }
    }
    XFreeModifiermap(map);
}

}  // namespace vexa::pc::platform

#pragma once

#include "platform/KeyGrabber.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QVector>

#include <memory>

class QSocketNotifier;
struct _XDisplay;

namespace vexa::pc::platform {

// Key grabs on the X11 root window through a private Xlib connection. The connection is read
// on the grabber's thread through a socket notifier. Native codes: X key codes of the current
// keyboard map and X modifier masks (Shift, Control, Mod1 for Alt, Mod4 for Meta, the Num Lock
// modifier for Keypad).
class X11KeyGrabber final : public KeyGrabber
{
public:
    // Opens the display named by DISPLAY; null when there is none.
    static std::shared_ptr<X11KeyGrabber> open();

    ~X11KeyGrabber() override;

    bool isSupported() const override { return true; }
    std::optional<quint32> nativeKeycode(Qt::Key key) override;
    quint32 nativeModifiers(Qt::KeyboardModifiers modifiers) override;
    bool grab(quint32 key, quint32 modifiers, QString& error) override;
    bool ungrab(quint32 key, quint32 modifiers, QString& error) override;
    void setEventHandler(EventHandler handler) override;

private:
    using Combination = QPair<quint32, quint32>;  // (key code, modifier mask)

    explicit X11KeyGrabber(_XDisplay* display);

    QVector<unsigned> lockVariants(quint32 modifiers) const;
    int sendGrabs(quint32 key, quint32 modifiers, bool grab);
    void readEvents();
    void scheduleRead();
    void handleKey(quint32 keycode, unsigned state, bool pressed);
    void refreshModifierMasks();

    _XDisplay* m_display;
    unsigned long m_root;
    // The modifier the Num Lock key sets in this keyboard map (usually Mod2); 0 when none.
    unsigned m_numLockMask = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QSet<Combination> m_grabs;
    // Keys pressed and not yet released, with the combination each one activated. Auto-repeat
    // presses of a held key find their key here and are dropped.
    QHash<quint32, Combination> m_held;
    EventHandler m_handler;
};

}  // namespace vexa::pc::platform

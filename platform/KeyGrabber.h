#pragma once

#include <QString>
#include <Qt>

#include <functional>
#include <memory>
#include <optional>

namespace vexa::pc::platform {

// System-wide key grabs: the operating-system half of the global hot keys. A grab is named by
// a native key code and a native modifier mask, both in the grabber's own numbering (X11: key
// code and modifier state bits).
//
// A grabber lives on one thread (the thread that created it, which must run an event loop);
// every call and every event callback happens on that thread.
class KeyGrabber
{
public:
    // A press (`pressed` true) or release of a grabbed combination, reported with the key and
    // modifiers it was grabbed with. One press and one release per physical key stroke, however
    // long the key is held.
    using EventHandler = std::function<void(quint32 key, quint32 modifiers, bool pressed)>;

    virtual ~KeyGrabber() = default;

    // False when the session offers no way to grab keys (no X display, Wayland, offscreen):
    // every translation and grab then fails.
    virtual bool isSupported() const = 0;

    // The native key code of `key` in the current keyboard map; none when no key produces it.
    virtual std::optional<quint32> nativeKeycode(Qt::Key key) = 0;

    // The native modifier mask of `modifiers`; modifiers the platform has no mask for are dropped.
    virtual quint32 nativeModifiers(Qt::KeyboardModifiers modifiers) = 0;

    // Grabs or releases a combination. On failure `error` receives the platform's error code as
    // decimal text (X11: 10 when another client holds the combination).
    virtual bool grab(quint32 key, quint32 modifiers, QString& error) = 0;
    virtual bool ungrab(quint32 key, quint32 modifiers, QString& error) = 0;

    // Replaces the receiver of press and release events; an empty handler drops them.
    virtual void setEventHandler(EventHandler handler) = 0;
};

// The grabber installed with installKeyGrabber, or else a new one for this session: X11 when
// the Qt platform is xcb and the X display opens, an unsupported grabber otherwise. Call it on
// the thread that is to own the grabber.
std::shared_ptr<KeyGrabber> createKeyGrabber();

// Makes createKeyGrabber hand out `grabber` (tests install a fake one before the first hot key
// is used); null restores the choice by session.
void installKeyGrabber(std::shared_ptr<KeyGrabber> grabber);

}  // namespace vexa::pc::platform

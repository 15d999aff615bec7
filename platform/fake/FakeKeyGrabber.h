#pragma once

#include "platform/KeyGrabber.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

namespace vexa::pc::platform {

// A key grabber for tests. Native codes are the Qt values themselves: the key code is the Qt
// key, the modifier mask the Qt modifier bits. It records every grab, presses and releases a
// combination on request, and can refuse a key (translation) or a combination (grab).
class FakeKeyGrabber final : public KeyGrabber
{
public:
    using Combination = QPair<quint32, quint32>;  // (key, modifiers)

    bool isSupported() const override { return true; }
    std::optional<quint32> nativeKeycode(Qt::Key key) override;
    quint32 nativeModifiers(Qt::KeyboardModifiers modifiers) override;
    bool grab(quint32 key, quint32 modifiers, QString& error) override;
    bool ungrab(quint32 key, quint32 modifiers, QString& error) override;
    void setEventHandler(EventHandler handler) override;

    // Combinations grabbed now, and how many grab calls succeeded since the last reset().
    QSet<Combination> grabs() const { return m_grabs; }
    int grabCount() const { return m_grabCount; }
    // How many keys were translated since the last reset().
    int translationCount() const { return m_translationCount; }

    // Translating `key` fails from now on.
    void refuseKey(Qt::Key key);
    // Grabbing (or ungrabbing) the combination fails with `error` from now on.
    void refuseGrab(quint32 key, quint32 modifiers, const QString& error);
    void refuseUngrab(quint32 key, quint32 modifiers, const QString& error);

    // Reports a press or release to the event handler, as the platform would; only grabbed
    // combinations are reported.
    void press(quint32 key, quint32 modifiers);
    void release(quint32 key, quint32 modifiers);

    // Forgets grabs, refusals and counts.
    void reset();

private:
    void report(quint32 key, quint32 modifiers, bool pressed);

    QSet<Combination> m_grabs;
    QSet<Qt::Key> m_refusedKeys;
    QHash<Combination, QString> m_refusedGrabs;
    QHash<Combination, QString> m_refusedUngrabs;
    int m_grabCount = 0;
    int m_translationCount = 0;
    EventHandler m_handler;
};

}  // namespace vexa::pc::platform

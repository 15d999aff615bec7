#pragma once

#include "hotkey/QHotkey.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QMultiHash>
#include <QObject>
#include <QPair>
#include <QString>

namespace vexa::pc {

// The process-wide registry of global hot keys. It translates Qt keys into the platform's
// codes, keeps one platform registration per distinct native shortcut however many QHotkey
// objects use it, and fans the platform's presses and releases out to every hot key of that
// shortcut. A backend subclass supplies the four platform operations.
//
// The registry lives on the thread that first called instance() (the GUI thread in the
// application); its tables are touched only there. Calls from other threads block until that
// thread has run them, so it must never wait on those callers itself.
class QHotkeyPrivate : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    QHotkeyPrivate();
    ~QHotkeyPrivate() override;

    // The process-wide backend, created on first use; null once destroyed at process exit.
    static QHotkeyPrivate* instance();

    virtual bool isPlatformSupported() const;

    // Translation through the registry's thread; invalid when it fails.
    QHotkey::NativeShortcut nativeShortcut(Qt::Key keycode, Qt::KeyboardModifiers modifiers);
    bool addShortcut(QHotkey* hotkey);
    bool removeShortcut(QHotkey* hotkey);
    // Queued to the registry's thread without waiting.
    void addMapping(Qt::Key keycode, Qt::KeyboardModifiers modifiers,
                    QHotkey::NativeShortcut nativeShortcut);

    // The text of the last platform error, set by the backend.
    QString error;

protected:
    // Called by the backend, on the registry's thread, when the platform reports a press or
    // a release of a registered native shortcut.
    void activateShortcut(QHotkey::NativeShortcut shortcut);
    void releaseShortcut(QHotkey::NativeShortcut shortcut);

    virtual quint32 nativeKeycode(Qt::Key keycode, bool& ok) = 0;
    virtual quint32 nativeModifiers(Qt::KeyboardModifiers modifiers, bool& ok) = 0;
    virtual bool registerShortcut(QHotkey::NativeShortcut shortcut) = 0;
    virtual bool unregisterShortcut(QHotkey::NativeShortcut shortcut) = 0;

private:
    Q_INVOKABLE void addMappingInvoked(Qt::Key keycode, Qt::KeyboardModifiers modifiers,
                                       QHotkey::NativeShortcut nativeShortcut);
    Q_INVOKABLE bool addShortcutInvoked(QHotkey* hotkey);
    Q_INVOKABLE bool removeShortcutInvoked(QHotkey* hotkey);
    Q_INVOKABLE QHotkey::NativeShortcut nativeShortcutInvoked(Qt::Key keycode,
                                                              Qt::KeyboardModifiers modifiers);

    // Runs `call` on the registry's thread: directly on it, else as a blocking queued call.
    // Returns `failed` when the call cannot be made.
    template <typename Result, typename Call>
    Result callOnRegistryThread(Call call, Result failed);
    void deliver(QHotkey::NativeShortcut shortcut, const char* signal);
    void warnFailure(const char* format, const QHotkey* hotkey) const;

    // (Qt key, Qt modifier bits) -> native shortcut; consulted before the backend's translation.
    QHash<QPair<int, int>, QHotkey::NativeShortcut> mapping;
    // Every registered hot key under its native shortcut. The keys are exactly the native
    // shortcuts registered with the platform.
    QMultiHash<QHotkey::NativeShortcut, QHotkey*> shortcuts;
};

}  // namespace vexa::pc

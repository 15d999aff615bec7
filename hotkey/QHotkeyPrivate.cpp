#include "hotkey/QHotkeyPrivate.h"

#include "hotkey/HotkeyLogging.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace vexa::pc {

QHotkeyPrivate::QHotkeyPrivate()
{
    QHotkey::registerMetaTypes();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installNativeEventFilter(this);
}

QHotkeyPrivate::~QHotkeyPrivate()
{
    if (!shortcuts.isEmpty())
        qWarning(logQHotkey) << "QHotkeyPrivate destroyed with registered shortcuts!";
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (QCoreApplication::eventDispatcher())
            app->removeNativeEventFilter(this);
    }
}

bool QHotkeyPrivate::isPlatformSupported() const
{
    return true;
}

template <typename Result, typename Call>
Result QHotkeyPrivate::callOnRegistryThread(Call call, Result failed)
{
    Result result = failed;
    const Qt::ConnectionType type =
        QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection;
    if (!QMetaObject::invokeMethod(this, std::move(call), type, &result))
        return failed;
    return result;
}

QHotkey::NativeShortcut QHotkeyPrivate::nativeShortcut(Qt::Key keycode,
                                                       Qt::KeyboardModifiers modifiers)
{
    return callOnRegistryThread(
        [this, keycode, modifiers] { return nativeShortcutInvoked(keycode, modifiers); },
        QHotkey::NativeShortcut());
}

bool QHotkeyPrivate::addShortcut(QHotkey* hotkey)
{
    if (hotkey->isRegistered())
        return false;
    if (!callOnRegistryThread([this, hotkey] { return addShortcutInvoked(hotkey); }, false))
        return false;
    emit hotkey->registeredChanged(true);
    return true;
}

bool QHotkeyPrivate::removeShortcut(QHotkey* hotkey)
{
    if (!hotkey->isRegistered())
        return false;
    const bool removed = callOnRegistryThread(
        [this, hotkey] { return removeShortcutInvoked(hotkey); }, false);
    // A failed platform unregistration still takes the hot key out of the tables: its state
    // changed, and whoever watches it must hear so even though the call reports failure.
    if (removed || !hotkey->isRegistered())
        emit hotkey->registeredChanged(false);
    return removed;
}

void QHotkeyPrivate::addMapping(Qt::Key keycode, Qt::KeyboardModifiers modifiers,
                                QHotkey::NativeShortcut nativeShortcut)
{
    QMetaObject::invokeMethod(
        this,
        [this, keycode, modifiers, nativeShortcut] {
            addMappingInvoked(keycode, modifiers, nativeShortcut);
        },
        Qt::QueuedConnection);
}

void QHotkeyPrivate::activateShortcut(QHotkey::NativeShortcut shortcut)
{
    deliver(shortcut, "activated");
}

void QHotkeyPrivate::releaseShortcut(QHotkey::NativeShortcut shortcut)
{
    deliver(shortcut, "released");
}

// Queued, so that every hot key emits on its own thread once the platform event is handled,
// and a hot key deleted in the meantime receives nothing.
void QHotkeyPrivate::deliver(QHotkey::NativeShortcut shortcut, const char* signal)
{
    const QList<QHotkey*> hotkeys = shortcuts.values(shortcut);
    for (QHotkey* hotkey : hotkeys)
        QMetaObject::invokeMethod(hotkey, signal, Qt::QueuedConnection);
}

void QHotkeyPrivate::addMappingInvoked(Qt::Key keycode, Qt::KeyboardModifiers modifiers,
                                       QHotkey::NativeShortcut nativeShortcut)
{
    mapping.insert({int(keycode), int(modifiers)}, nativeShortcut);
}

bool QHotkeyPrivate::addShortcutInvoked(QHotkey* hotkey)
{
    const QHotkey::NativeShortcut shortcut = hotkey->currentNativeShortcut();
    if (!shortcuts.contains(shortcut) && !registerShortcut(shortcut)) {
        warnFailure(QT_TRANSLATE_NOOP("QHotkey", "Failed to register %1. Error: %2"), hotkey);
        return false;
    }
    shortcuts.insert(shortcut, hotkey);
    hotkey->m_registered = true;
    return true;
}

bool QHotkeyPrivate::removeShortcutInvoked(QHotkey* hotkey)
{
    QList<QHotkey::NativeShortcut> removed;
    for (auto it = shortcuts.begin(); it != shortcuts.end();) {
        if (it.value() == hotkey) {
            removed.append(it.key());
            it = shortcuts.erase(it);
        } else {
            ++it;
        }
    }
    if (removed.isEmpty())
        return false;
    hotkey->m_registered = false;
    bool ok = true;
    for (const QHotkey::NativeShortcut& shortcut : qAsConst(removed)) {
        if (shortcuts.contains(shortcut))
            continue;
        if (!unregisterShortcut(shortcut)) {
            warnFailure(QT_TRANSLATE_NOOP("QHotkey", "Failed to unregister %1. Error: %2"), hotkey);
            ok = false;
        }
    }
    return ok;
}

QHotkey::NativeShortcut QHotkeyPrivate::nativeShortcutInvoked(Qt::Key keycode,
                                                              Qt::KeyboardModifiers modifiers)
{
    const auto mapped = mapping.constFind({int(keycode), int(modifiers)});
    if (mapped != mapping.constEnd())
        return mapped.value();
    bool keyOk = false;
    bool modifiersOk = false;
    const quint32 key = nativeKeycode(keycode, keyOk);
    const quint32 modifier = nativeModifiers(modifiers, modifiersOk);
    if (keyOk && modifiersOk)
        return QHotkey::NativeShortcut(key, modifier);
    return QHotkey::NativeShortcut();
}

void QHotkeyPrivate::warnFailure(const char* format, const QHotkey* hotkey) const
{
    qWarning(logQHotkey).noquote()
        << QCoreApplication::translate("QHotkey", format)
               .arg(hotkey->shortcut().toString(QKeySequence::PortableText), error);
}

}  // namespace vexa::pc

#include "hotkey/QHotkeyPrivateLinux.h"

#include "platform/KeyGrabber.h"

#include <QGlobalStatic>

namespace vexa::pc {

namespace {

// Created on first use by the calling thread (concurrent first calls get the same object),
// destroyed at process exit, after which instance() returns null.
Q_GLOBAL_STATIC(QHotkeyPrivateLinux, hotkeyBackend)

}  // namespace

QHotkeyPrivate* QHotkeyPrivate::instance()
{
    return hotkeyBackend();
}

QHotkeyPrivateLinux::QHotkeyPrivateLinux()
    : m_grabber(platform::createKeyGrabber())
{
    m_grabber->setEventHandler([this](quint32 key, quint32 modifiers, bool pressed) {
        const QHotkey::NativeShortcut shortcut(key, modifiers);
        if (pressed)
            activateShortcut(shortcut);
        else
            releaseShortcut(shortcut);
    });
}

QHotkeyPrivateLinux::~QHotkeyPrivateLinux()
{
    // An installed grabber may outlive the registry.
    m_grabber->setEventHandler({});
}

bool QHotkeyPrivateLinux::isPlatformSupported() const
{
    return m_grabber->isSupported();
}

bool QHotkeyPrivateLinux::nativeEventFilter(const QByteArray&, void*, long*)
{
    return false;
}

quint32 QHotkeyPrivateLinux::nativeKeycode(Qt::Key keycode, bool& ok)
{
    const std::optional<quint32> code = m_grabber->nativeKeycode(keycode);
    ok = code.has_value();
    return code.value_or(0);
}

quint32 QHotkeyPrivateLinux::nativeModifiers(Qt::KeyboardModifiers modifiers, bool& ok)
{
    ok = true;
    return m_grabber->nativeModifiers(modifiers);
}

bool QHotkeyPrivateLinux::registerShortcut(QHotkey::NativeShortcut shortcut)
{
    return m_grabber->grab(shortcut.key, shortcut.modifier, error);
}

bool QHotkeyPrivateLinux::unregisterShortcut(QHotkey::NativeShortcut shortcut)
{
    return m_grabber->ungrab(shortcut.key, shortcut.modifier, error);
}

}  // namespace vexa::pc

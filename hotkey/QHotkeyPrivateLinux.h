#pragma once

#include "hotkey/QHotkeyPrivate.h"

#include <memory>

namespace vexa::pc {

namespace platform {
class KeyGrabber;
}

// The hot-key registry on Linux: translation and grabs go to the platform layer's key grabber
// (X11, or the fake one tests install), whose press and release reports come back here on the
// registry's thread. It is the object behind QHotkeyPrivate::instance().
class QHotkeyPrivateLinux final : public QHotkeyPrivate
{
public:
    QHotkeyPrivateLinux();
    ~QHotkeyPrivateLinux() override;

    bool isPlatformSupported() const override;
    // Key events come from the grabber's own connection, not from Qt's native event stream.
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

protected:
    quint32 nativeKeycode(Qt::Key keycode, bool& ok) override;
    quint32 nativeModifiers(Qt::KeyboardModifiers modifiers, bool& ok) override;
    bool registerShortcut(QHotkey::NativeShortcut shortcut) override;
    bool unregisterShortcut(QHotkey::NativeShortcut shortcut) override;

private:
    std::shared_ptr<platform::KeyGrabber> m_grabber;
};

}  // namespace vexa::pc

#include "hotkey/QHotkey.h"

#include "hotkey/HotkeyLogging.h"
#include "hotkey/QHotkeyPrivate.h"

#include <QMetaType>

namespace vexa::pc {

QHotkey::NativeShortcut::NativeShortcut(quint32 keyValue, quint32 modifierValue)
    : key(keyValue)
    , modifier(modifierValue)
    , valid(true)
{
}

bool QHotkey::NativeShortcut::operator==(const NativeShortcut& other) const
{
    return key == other.key && modifier == other.modifier && valid == other.valid;
}

uint qHash(const QHotkey::NativeShortcut& shortcut, uint)
{
    return shortcut.key ^ shortcut.modifier;
}

void QHotkey::registerMetaTypes()
{
    qRegisterMetaType<NativeShortcut>();
    qRegisterMetaType<NativeShortcut>("QHotkey::NativeShortcut");
}

QHotkey::QHotkey(QObject* parent)
    : QObject(parent)
{
    registerMetaTypes();
}

QHotkey::QHotkey(const QKeySequence& shortcut, bool autoRegister, QObject* parent)
    : QHotkey(parent)
{
    setShortcut(shortcut, autoRegister);
}

QHotkey::QHotkey(Qt::Key keyCode, Qt::KeyboardModifiers modifiers, bool autoRegister,
                 QObject* parent)
    : QHotkey(parent)
{
    setShortcut(keyCode, modifiers, autoRegister);
}

QHotkey::QHotkey(NativeShortcut shortcut, bool autoRegister, QObject* parent)
    : QHotkey(parent)
{
    setNativeShortcut(shortcut, autoRegister);
}

QHotkey::~QHotkey()
{
    leaveRegistry();
}

QKeySequence QHotkey::shortcut() const
{
    if (m_keyCode == Qt::Key_unknown)
        return QKeySequence();
    return QKeySequence(int(m_keyCode) | int(m_modifiers));
}

void QHotkey::addGlobalMapping(const QKeySequence& shortcut, NativeShortcut nativeShortcut)
{
    QHotkeyPrivate* registry = QHotkeyPrivate::instance();
    if (!registry || shortcut.isEmpty())
        return;
    const int combination = shortcut[0];
    registry->addMapping(Qt::Key(combination & ~Qt::KeyboardModifierMask),
                         Qt::KeyboardModifiers(combination & Qt::KeyboardModifierMask),
                         nativeShortcut);
}

bool QHotkey::isPlatformSupported()
{
    QHotkeyPrivate* registry = QHotkeyPrivate::instance();
    return registry && registry->isPlatformSupported();
}

bool QHotkey::setRegistered(bool registered)
{
    if (registered == m_registered)
        return true;
    QHotkeyPrivate* registry = QHotkeyPrivate::instance();
    if (!registry)
        return false;
    if (!registered)
        return registry->removeShortcut(this);
    return m_nativeShortcut.isValid() && registry->addShortcut(this);
}

bool QHotkey::setShortcut(const QKeySequence& shortcut, bool autoRegister)
{
    if (shortcut.isEmpty()) {
        if (!leaveRegistry())
            return false;
        clear();
        return true;
    }
    if (shortcut.count() > 1) {
        qWarning(logQHotkey) << "Keysequences with multiple shortcuts are not allowed! "
                                "Only the first shortcut will be used!";
    }
    const int combination = shortcut[0];
    return setShortcut(Qt::Key(combination & ~Qt::KeyboardModifierMask),
                       Qt::KeyboardModifiers(combination & Qt::KeyboardModifierMask), autoRegister);
}

bool QHotkey::setShortcut(Qt::Key keyCode, Qt::KeyboardModifiers modifiers, bool autoRegister)
{
    if (m_registered && (!autoRegister || !leaveRegistry()))
        return false;
    if (keyCode == Qt::Key_unknown) {
        clear();
        return true;
    }
    m_keyCode = keyCode;
    m_modifiers = modifiers;
    QHotkeyPrivate* registry = QHotkeyPrivate::instance();
    m_nativeShortcut = registry ? registry->nativeShortcut(keyCode, modifiers) : NativeShortcut();
    if (m_nativeShortcut.isValid())
        return autoRegister ? registry->addShortcut(this) : true;
    qWarning(logQHotkey) << "Unable to map shortcut to native keys. Key:" << keyCode
                         << "Modifiers:" << modifiers;
    clear();
    return false;
}

bool QHotkey::resetShortcut()
{
    if (!leaveRegistry())
        return false;
    clear();
    return true;
}

bool QHotkey::setNativeShortcut(NativeShortcut nativeShortcut, bool autoRegister)
{
    if (m_registered && (!autoRegister || !leaveRegistry()))
        return false;
    m_keyCode = Qt::Key_unknown;
    m_modifiers = Qt::NoModifier;
    if (!nativeShortcut.isValid()) {
        m_nativeShortcut = NativeShortcut();
        return true;
    }
    m_nativeShortcut = nativeShortcut;
    if (!autoRegister)
        return true;
    QHotkeyPrivate* registry = QHotkeyPrivate::instance();
    return registry && registry->addShortcut(this);
}

bool QHotkey::leaveRegistry()
{
    if (!m_registered)
        return true;
    QHotkeyPrivate* registry = QHotkeyPrivate::instance();
    return registry && registry->removeShortcut(this);
}

void QHotkey::clear()
{
    m_keyCode = Qt::Key_unknown;
    m_modifiers = Qt::NoModifier;
    m_nativeShortcut = NativeShortcut();
}

}  // namespace vexa::pc

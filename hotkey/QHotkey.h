#pragma once

#include <QKeySequence>
#include <QObject>

namespace vexa::pc {

class QHotkeyPrivate;

// One system-wide key combination. While it is registered, pressing and releasing the
// combination anywhere on the desktop makes it emit activated() and released(), whether or not
// the application has the focus. Objects that bind the same combination share one platform
// registration (QHotkeyPrivate).
//
// Methods may be called from any thread; the signals are emitted on the object's own thread,
// which needs a running event loop.
class QHotkey : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool registered READ isRegistered WRITE setRegistered NOTIFY registeredChanged)
    Q_PROPERTY(QKeySequence shortcut READ shortcut WRITE setShortcut RESET resetShortcut)

public:
    // A combination in the platform's own codes. Registered with the meta-type system as
    // "QHotkey::NativeShortcut" so it can travel through queued calls.
    class NativeShortcut
    {
    public:
        NativeShortcut() = default;
        NativeShortcut(quint32 key, quint32 modifier);

        bool isValid() const { return valid; }
        bool operator==(const NativeShortcut& other) const;
        bool operator!=(const NativeShortcut& other) const { return !(*this == other); }

        quint32 key = 0;
        quint32 modifier = 0;
        bool valid = false;
    };

    explicit QHotkey(QObject* parent = nullptr);
    QHotkey(const QKeySequence& shortcut, bool autoRegister, QObject* parent = nullptr);
    QHotkey(Qt::Key keyCode, Qt::KeyboardModifiers modifiers, bool autoRegister,
            QObject* parent = nullptr);
    QHotkey(NativeShortcut shortcut, bool autoRegister, QObject* parent = nullptr);
    ~QHotkey() override;

    bool isRegistered() const { return m_registered; }
    // Empty when no key is set.
    QKeySequence shortcut() const;
    Qt::Key keyCode() const { return m_keyCode; }
    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }
    NativeShortcut currentNativeShortcut() const { return m_nativeShortcut; }

    // From now on the first combination of `shortcut` translates to `nativeShortcut`. Takes
    // effect once the registry's thread has processed its events.
    static void addGlobalMapping(const QKeySequence& shortcut, NativeShortcut nativeShortcut);
    static bool isPlatformSupported();

    // Registers the meta-types of this class; done by every constructor.
    static void registerMetaTypes();

public slots:
    bool setRegistered(bool registered);
    // A registered hot key changes its combination only with `autoRegister`, which registers
    // the new one; without it the call fails and nothing changes.
    bool setShortcut(const QKeySequence& shortcut, bool autoRegister = false);
    bool setShortcut(Qt::Key keyCode, Qt::KeyboardModifiers modifiers, bool autoRegister = false);
    bool resetShortcut();
    bool setNativeShortcut(QHotkey::NativeShortcut nativeShortcut, bool autoRegister = false);

signals:
    void activated(QPrivateSignal);
    void released(QPrivateSignal);
    void registeredChanged(bool registered);

private:
    friend class QHotkeyPrivate;

    // Takes a registered hot key out of the registry; true when it is (now) unregistered.
    bool leaveRegistry();
    void clear();

    Qt::Key m_keyCode = Qt::Key_unknown;
    Qt::KeyboardModifiers m_modifiers;
    NativeShortcut m_nativeShortcut;
    // Written only by the registry, on its thread, while the caller waits for it.
    bool m_registered = false;
};

// The key and modifier mask combined; the seed is not used.
uint qHash(const QHotkey::NativeShortcut& shortcut, uint seed = 0);

}  // namespace vexa::pc

Q_DECLARE_METATYPE(vexa::pc::QHotkey::NativeShortcut)

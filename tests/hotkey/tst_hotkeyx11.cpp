#include "hotkey/QHotkey.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Xlib's macros clash with Qt names: its headers come last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

using vexa::pc::QHotkey;
using Native = QHotkey::NativeShortcut;

namespace {

// Every key stroke comes from xdotool, through the X server, like a user's.
void xdotool(const QStringList& arguments)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
}

QKeySequence keys(const char* text)
{
    return QKeySequence(QString::fromLatin1(text), QKeySequence::PortableText);
}

// A second program registering one hot key with our own code, holding it while it runs.
class GrabHelper
{
public:
    // Returns the helper's report: "registered" or "failed ERROR".
    QString start(const QString& shortcut)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            QCoreApplication::applicationDirPath() + QStringLiteral("/hotkey_grab_helper"),
            {shortcut});
        if (!m_process.waitForStarted() || !m_process.waitForReadyRead(20000))
            return QStringLiteral("no answer");
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }

    ~GrabHelper()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

}  // namespace

class TestHotkeyX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QHotkey::isPlatformSupported());
        m_display = XOpenDisplay(nullptr);
        QVERIFY(m_display);
        m_numLockMask = XkbKeysymToModifiers(m_display, XK_Num_Lock);
        QVERIFY(m_numLockMask != 0);
        // Marks the end of every stroke: X delivers our events in order, so once the sentinel
        // has come back, everything the stroke caused has arrived.
        m_sentinel = std::make_unique<QHotkey>(keys("Ctrl+Shift+F12"), true);
        QVERIFY(m_sentinel->isRegistered());
    }

    void cleanupTestCase()
    {
        m_sentinel.reset();
        if (m_display)
            XCloseDisplay(m_display);
    }

    void cleanup()
    {
        for (const QString& lock : qAsConst(m_locksOn))
            xdotool({QStringLiteral("key"), lock});
        m_locksOn.clear();
        QCOMPARE(lockedModifiers(), 0u);
    }

    void translatesThroughTheKeyboardMap_data()
    {
        QTest::addColumn<int>("combination");
        QTest::addColumn<quint32>("keycode");
        QTest::addColumn<quint32>("modifiers");

        // Key codes: the evdev key codes of the X server's default "us" map
        // (xkb/keycodes/evdev); masks: Shift 0x01, Control 0x04, Mod1 0x08, Mod2 (Num Lock) 0x10,
        // Mod4 0x40.
        QTest::newRow("Alt+Up") << int(Qt::ALT | Qt::Key_Up) << 111u << 0x08u;
        QTest::newRow("Ctrl+Shift+Z") << int(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) << 52u << 0x05u;
        QTest::newRow("Meta+A") << int(Qt::META | Qt::Key_A) << 38u << 0x40u;
        QTest::newRow("Ctrl+Alt+comma") << int(Qt::CTRL | Qt::ALT | Qt::Key_Comma) << 59u << 0x0Cu;
        QTest::newRow("shifted symbol: the key that produces it")
            << int(Qt::ALT | Qt::Key_Exclam) << 10u << 0x08u;
        QTest::newRow("Alt+F12") << int(Qt::ALT | Qt::Key_F12) << 96u << 0x08u;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 9u << 0u;
        QTest::newRow("Space") << int(Qt::Key_Space) << 65u << 0u;
        QTest::newRow("Return") << int(Qt::Key_Return) << 36u << 0u;
        QTest::newRow("keypad Enter") << int(Qt::KeypadModifier | Qt::Key_Enter) << 104u << 0x10u;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 119u << 0u;
        QTest::newRow("Home") << int(Qt::Key_Home) << 110u << 0u;
    }

    void translatesThroughTheKeyboardMap()
    {
        QFETCH(int, combination);
        QFETCH(quint32, keycode);
        QFETCH(quint32, modifiers);

        const QHotkey hotkey(QKeySequence(combination), false);
        QCOMPARE(hotkey.currentNativeShortcut(), Native(keycode, modifiers));
    }

    void keyMissingFromTheMapFails()
    {
        QTest::ignoreMessage(QtWarningMsg,
                             "Unable to map shortcut to native keys. Key: Qt::Key_yen Modifiers: "
                             "QFlags<Qt::KeyboardModifier>(AltModifier)");
        QHotkey hotkey(QKeySequence(Qt::ALT | Qt::Key_yen), true);
        QVERIFY(!hotkey.isRegistered());
        QVERIFY(hotkey.shortcut().isEmpty());
    }

    void oneActivatedAndOneReleasedPerStroke_data()
    {
        QTest::addColumn<QStringList>("locks");
        QTest::addColumn<QStringList>("stroke");

        const QStringList tap{"key", "alt+Up"};
        const QStringList held{"keydown", "alt+Up", "sleep", "1.5", "keyup", "alt+Up"};
        QTest::newRow("tap") << QStringList() << tap;
        QTest::newRow("held for 1.5 s") << QStringList() << held;
        QTest::newRow("Alt released before the key")
            << QStringList() << QStringList{"keydown", "alt+Up", "keyup", "alt", "keyup", "Up"};
        QTest::newRow("Caps Lock on") << QStringList{"Caps_Lock"} << tap;
        QTest::newRow("Num Lock on") << QStringList{"Num_Lock"} << tap;
        QTest::newRow("Caps Lock and Num Lock on") << QStringList{"Caps_Lock", "Num_Lock"} << tap;
        QTest::newRow("held with both locks on") << QStringList{"Caps_Lock", "Num_Lock"} << held;
    }

    void oneActivatedAndOneReleasedPerStroke()
    {
        QFETCH(QStringList, locks);
        QFETCH(QStringList, stroke);

        QHotkey hotkey(keys("Alt+Up"), true);
        QVERIFY(hotkey.isRegistered());
        QSignalSpy activated(&hotkey, &QHotkey::activated);
        QSignalSpy released(&hotkey, &QHotkey::released);

        unsigned expectedLocks = 0;
        for (const QString& lock : locks) {
            xdotool({QStringLiteral("key"), lock});
            m_locksOn.append(lock);
            expectedLocks |= lock == QLatin1String("Caps_Lock") ? unsigned(LockMask)
                                                                : m_numLockMask;
        }
        QCOMPARE(lockedModifiers(), expectedLocks);

        xdotool(stroke);
        strokeSentinel();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(activated.count(), 1);
        QCOMPARE(released.count(), 1);
    }

    void keyHeldAcrossUnregisteringFiresAgainLater()
    {
        QHotkey hotkey(keys("Alt+Up"), true);
        QSignalSpy activated(&hotkey, &QHotkey::activated);
        xdotool({QStringLiteral("keydown"), QStringLiteral("alt+Up")});
        QTRY_COMPARE(activated.count(), 1);
        QVERIFY(hotkey.setRegistered(false));
        xdotool({QStringLiteral("keyup"), QStringLiteral("alt+Up")});
        strokeSentinel();
        QVERIFY(hotkey.setRegistered(true));
        xdotool({QStringLiteral("key"), QStringLiteral("alt+Up")});
        strokeSentinel();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(activated.count(), 2);
    }

    void otherModifiersDoNotFire()
    {
        QHotkey hotkey(keys("Alt+Up"), true);
        QSignalSpy activated(&hotkey, &QHotkey::activated);
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+Up"), QStringLiteral("Up")});
        strokeSentinel();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(activated.count(), 0);
    }

    void secondProgramIsRefusedWithError10()
    {
        QHotkey hotkey(keys("Alt+Up"), true);
        QVERIFY(hotkey.isRegistered());
        GrabHelper helper;
        QCOMPARE(helper.start(QStringLiteral("Alt+Up")), QStringLiteral("failed 10"));
    }

    void combinationHeldElsewhereFailsWithError10()
    {
        GrabHelper helper;
        QCOMPARE(helper.start(QStringLiteral("Alt+Left")), QStringLiteral("registered"));
        QTest::ignoreMessage(QtWarningMsg, "Failed to register Alt+Left. Error: 10");
        QHotkey hotkey(keys("Alt+Left"), true);
        QVERIFY(!hotkey.isRegistered());
    }

    // Another client holds only the Caps Lock variant: the variants granted before the refusal
    // must be given back, or the combination stays half-taken by a hot key that failed.
    void partlyRefusedGrabLeavesNothingBehind()
    {
        const int keycode = XKeysymToKeycode(m_display, XK_Up);
        XGrabKey(m_display, keycode, Mod1Mask | LockMask, DefaultRootWindow(m_display), False,
                 GrabModeAsync, GrabModeAsync);
        XSync(m_display, False);
        QTest::ignoreMessage(QtWarningMsg, "Failed to register Alt+Up. Error: 10");
        QHotkey hotkey(keys("Alt+Up"), true);
        QVERIFY(!hotkey.isRegistered());

        XUngrabKey(m_display, keycode, Mod1Mask | LockMask, DefaultRootWindow(m_display));
        XSync(m_display, False);
        GrabHelper helper;
        QCOMPARE(helper.start(QStringLiteral("Alt+Up")), QStringLiteral("registered"));
    }

    // The helper grabs every lock variant, so a variant left behind would refuse it.
    void afterUnregisteringAnotherProgramCanGrab()
    {
        QHotkey hotkey(keys("Alt+Right"), true);
        QVERIFY(hotkey.isRegistered());
        QVERIFY(hotkey.setRegistered(false));
        {
            GrabHelper helper;
            QCOMPARE(helper.start(QStringLiteral("Alt+Right")), QStringLiteral("registered"));
        }
        // And once the other program has let go, it is ours again.
        QVERIFY(hotkey.setRegistered(true));
    }

private:
    // Presses the sentinel and waits until its release has arrived.
    void strokeSentinel()
    {
        QSignalSpy done(m_sentinel.get(), &QHotkey::released);
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+F12")});
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000);
    }

    unsigned lockedModifiers() const
    {
        XkbStateRec state;
        XkbGetState(m_display, XkbUseCoreKbd, &state);
        return state.locked_mods;
    }

    Display* m_display = nullptr;
    unsigned m_numLockMask = 0;
    std::unique_ptr<QHotkey> m_sentinel;
    QStringList m_locksOn;
};

QTEST_MAIN(TestHotkeyX11)
#include "tst_hotkeyx11.moc"

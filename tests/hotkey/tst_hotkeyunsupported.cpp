#include "hotkey/QHotkey.h"

#include <QSignalSpy>
#include <QtTest>

using vexa::pc::QHotkey;

// Without an X display (here the offscreen platform) hot keys are unsupported, and every
// registration fails without harm.
class TestHotkeyUnsupported : public QObject
{
    Q_OBJECT

private slots:
    void reportsUnsupported() { QVERIFY(!QHotkey::isPlatformSupported()); }

    void keyRegistrationFails()
    {
        QTest::ignoreMessage(QtWarningMsg,
                             "Unable to map shortcut to native keys. Key: Qt::Key_Up Modifiers: "
                             "QFlags<Qt::KeyboardModifier>(AltModifier)");
        QHotkey hotkey(QKeySequence(Qt::ALT | Qt::Key_Up), true);
        QSignalSpy changed(&hotkey, &QHotkey::registeredChanged);
        QVERIFY(!hotkey.isRegistered());
        QVERIFY(!hotkey.setRegistered(true));
        QCOMPARE(changed.count(), 0);
    }

    void nativeRegistrationFails()
    {
        QTest::ignoreMessage(QtWarningMsg, "Failed to register . Error: unsupported");
        QHotkey hotkey(QHotkey::NativeShortcut(111, 8), true);
        QVERIFY(!hotkey.isRegistered());
        QVERIFY(hotkey.currentNativeShortcut().isValid());
    }
};

QTEST_MAIN(TestHotkeyUnsupported)
#include "tst_hotkeyunsupported.moc"

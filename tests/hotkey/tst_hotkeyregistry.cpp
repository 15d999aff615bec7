#include "hotkey/QHotkey.h"
#include "platform/fake/FakeKeyGrabber.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using vexa::pc::QHotkey;
using vexa::pc::platform::FakeKeyGrabber;
using Native = QHotkey::NativeShortcut;

namespace {

// The fake grabber's native codes are Qt's own values (Qt documentation of Qt::Key and
// Qt::KeyboardModifier).
constexpr quint32 kKeyUp = 0x01000013;
constexpr quint32 kKeyDown = 0x01000015;
constexpr quint32 kKeyA = 0x41;
constexpr quint32 kKeyW = 0x57;
constexpr quint32 kAlt = 0x08000000;
constexpr quint32 kCtrl = 0x04000000;
constexpr quint32 kCtrlAlt = 0x0C000000;

QKeySequence keys(const char* text)
{
    return QKeySequence(QString::fromLatin1(text), QKeySequence::PortableText);
}

}  // namespace

class TestHotkeyRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fake = std::make_shared<FakeKeyGrabber>();
        vexa::pc::platform::installKeyGrabber(m_fake);
    }

    void init() { m_fake->reset(); }

    void nativeShortcutIsAValueType()
    {
        QCOMPARE(Native().isValid(), false);
        QCOMPARE(Native().key, 0u);
        QVERIFY(Native(0, 0).isValid());
        QVERIFY(Native(0, 0) != Native());
        QVERIFY(Native(7, 8) == Native(7, 8));
        QVERIFY(Native(7, 8) != Native(8, 7));
        QCOMPARE(qHash(Native(0x13, 0x08), 1234), 0x1Bu);

        QHotkey::registerMetaTypes();
        const int id = QMetaType::type("QHotkey::NativeShortcut");
        QVERIFY(id != QMetaType::UnknownType);
        QCOMPARE(id, qMetaTypeId<Native>());
        const QVariant v = QVariant::fromValue(Native(3, 4));
        QCOMPARE(v.value<Native>(), Native(3, 4));
    }

    void translatesThroughTheBackend()
    {
        QHotkey hotkey(keys("Alt+Up"), false);
        QCOMPARE(hotkey.keyCode(), Qt::Key_Up);
        QCOMPARE(hotkey.modifiers(), Qt::AltModifier);
        QCOMPARE(hotkey.currentNativeShortcut(), Native(kKeyUp, kAlt));
        QCOMPARE(hotkey.shortcut(), keys("Alt+Up"));
        QVERIFY(!hotkey.isRegistered());
        QVERIFY(m_fake->grabs().isEmpty());
        QVERIFY(QHotkey::isPlatformSupported());
    }

    void sharedShortcutRegistersOnceAndFansOut()
    {
        QHotkey first(keys("Alt+Up"), true);
        QHotkey second(keys("Alt+Up"), true);
        QVERIFY(first.isRegistered());
        QVERIFY(second.isRegistered());
        QCOMPARE(m_fake->grabCount(), 1);

        QSignalSpy firstActivated(&first, &QHotkey::activated);
        QSignalSpy secondActivated(&second, &QHotkey::activated);
        QSignalSpy firstReleased(&first, &QHotkey::released);
        QSignalSpy secondReleased(&second, &QHotkey::released);
        m_fake->press(kKeyUp, kAlt);
        m_fake->release(kKeyUp, kAlt);
        // Delivery is queued: nothing is emitted inside the platform's event.
        QCOMPARE(firstActivated.count(), 0);
        QTRY_COMPARE(secondReleased.count(), 1);
        QCOMPARE(firstActivated.count(), 1);
        QCOMPARE(secondActivated.count(), 1);
        QCOMPARE(firstReleased.count(), 1);

        QVERIFY(first.setRegistered(false));
        QCOMPARE(m_fake->grabs(), QSet<FakeKeyGrabber::Combination>({{kKeyUp, kAlt}}));
        m_fake->press(kKeyUp, kAlt);
        QTRY_COMPARE(secondActivated.count(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(firstActivated.count(), 1);

        QVERIFY(second.setRegistered(false));
        QVERIFY(m_fake->grabs().isEmpty());
    }

    void registeredChangedOncePerChange()
    {
        QHotkey hotkey(keys("Alt+Down"), false);
        QSignalSpy changed(&hotkey, &QHotkey::registeredChanged);
        QVERIFY(hotkey.setRegistered(true));
        QVERIFY(hotkey.setRegistered(true));
        QVERIFY(hotkey.property("registered").toBool());
        QVERIFY(hotkey.setRegistered(false));
        QVERIFY(hotkey.setRegistered(false));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toBool(), true);
        QCOMPARE(changed.at(1).at(0).toBool(), false);
    }

    void changingARegisteredHotkey_data()
    {
        QTest::addColumn<bool>("autoRegister");
        QTest::addColumn<bool>("result");
        QTest::addColumn<Native>("registeredAs");

        QTest::newRow("without autoRegister: refused, old combination kept")
            << false << false << Native(kKeyUp, kAlt);
        QTest::newRow("with autoRegister: moved to the new combination")
            << true << true << Native(kKeyDown, kAlt);
    }

    void changingARegisteredHotkey()
    {
        QFETCH(bool, autoRegister);
        QFETCH(bool, result);
        QFETCH(Native, registeredAs);

        QHotkey hotkey(keys("Alt+Up"), true);
        QCOMPARE(hotkey.setShortcut(keys("Alt+Down"), autoRegister), result);
        QVERIFY(hotkey.isRegistered());
        QCOMPARE(hotkey.currentNativeShortcut(), registeredAs);
        QCOMPARE(m_fake->grabs(),
                 QSet<FakeKeyGrabber::Combination>({{registeredAs.key, registeredAs.modifier}}));
    }

    void emptySequenceClearsAndUnregisters()
    {
        QHotkey hotkey(keys("Alt+Up"), true);
        QSignalSpy changed(&hotkey, &QHotkey::registeredChanged);
        QVERIFY(hotkey.setShortcut(QKeySequence(), false));
        QVERIFY(!hotkey.isRegistered());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(hotkey.keyCode(), Qt::Key_unknown);
        QCOMPARE(hotkey.modifiers(), Qt::NoModifier);
        QVERIFY(!hotkey.currentNativeShortcut().isValid());
        QVERIFY(hotkey.shortcut().isEmpty());
        QVERIFY(m_fake->grabs().isEmpty());
        QVERIFY(!hotkey.setRegistered(true));
    }

    void resetShortcutClearsAndUnregisters_data()
    {
        QTest::addColumn<bool>("throughProperty");
        QTest::newRow("resetShortcut()") << false;
        QTest::newRow("reset of the shortcut property") << true;
    }

    void resetShortcutClearsAndUnregisters()
    {
        QFETCH(bool, throughProperty);
        QHotkey hotkey(keys("Alt+Up"), true);
        QVERIFY(throughProperty ? hotkey.metaObject()
                                      ->property(hotkey.metaObject()->indexOfProperty("shortcut"))
                                      .reset(&hotkey)
                                : hotkey.resetShortcut());
        QVERIFY(!hotkey.isRegistered());
        QVERIFY(hotkey.shortcut().isEmpty());
        QVERIFY(m_fake->grabs().isEmpty());
    }

    void multipleCombinationsUseTheFirst()
    {
        QTest::ignoreMessage(QtWarningMsg, "Keysequences with multiple shortcuts are not allowed! "
                                           "Only the first shortcut will be used!");
        QHotkey hotkey(keys("Ctrl+A, Alt+W"), true);
        QCOMPARE(hotkey.keyCode(), Qt::Key_A);
        QCOMPARE(hotkey.modifiers(), Qt::ControlModifier);
        QCOMPARE(m_fake->grabs(), QSet<FakeKeyGrabber::Combination>({{kKeyA, kCtrl}}));
    }

    void translationFailureWarnsAndClears()
    {
        m_fake->refuseKey(Qt::Key_W);
        QTest::ignoreMessage(QtWarningMsg,
                             "Unable to map shortcut to native keys. Key: Qt::Key_W Modifiers: "
                             "QFlags<Qt::KeyboardModifier>(ControlModifier|AltModifier)");
        QHotkey hotkey(keys("Ctrl+Alt+W"), true);
        QVERIFY(!hotkey.isRegistered());
        QVERIFY(hotkey.shortcut().isEmpty());
        QVERIFY(!hotkey.currentNativeShortcut().isValid());
        QVERIFY(!hotkey.setRegistered(true));
        QCOMPARE(m_fake->grabCount(), 0);
    }

    void refusedRegistrationWarns()
    {
        m_fake->refuseGrab(kKeyUp, kAlt, QStringLiteral("10"));
        QHotkey hotkey(keys("Alt+Up"), false);
        QSignalSpy changed(&hotkey, &QHotkey::registeredChanged);
        QTest::ignoreMessage(QtWarningMsg, "Failed to register Alt+Up. Error: 10");
        QVERIFY(!hotkey.setRegistered(true));
        QVERIFY(!hotkey.isRegistered());
        QCOMPARE(changed.count(), 0);
        QVERIFY(m_fake->grabs().isEmpty());
    }

    // A refused unregistration still takes the hot key out of the registry, so its state
    // changes and registeredChanged must say so.
    void refusedUnregistrationStillReportsTheChange()
    {
        QHotkey hotkey(keys("Alt+Up"), true);
        QSignalSpy changed(&hotkey, &QHotkey::registeredChanged);
        m_fake->refuseUngrab(kKeyUp, kAlt, QStringLiteral("7"));
        QTest::ignoreMessage(QtWarningMsg, "Failed to unregister Alt+Up. Error: 7");
        QVERIFY(!hotkey.setRegistered(false));
        QVERIFY(!hotkey.isRegistered());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toBool(), false);

        QSignalSpy activated(&hotkey, &QHotkey::activated);
        m_fake->press(kKeyUp, kAlt);
        QCoreApplication::processEvents();
        QCOMPARE(activated.count(), 0);
    }

    void globalMappingBypassesTheBackend()
    {
        m_fake->refuseKey(Qt::Key_F24);
        QHotkey::addGlobalMapping(keys("Ctrl+Alt+F24"), Native(999, 7));
        QCoreApplication::processEvents();
        QHotkey hotkey(keys("Ctrl+Alt+F24"), true);
        QVERIFY(hotkey.isRegistered());
        QCOMPARE(hotkey.currentNativeShortcut(), Native(999, 7));
        QCOMPARE(m_fake->translationCount(), 0);
        QCOMPARE(m_fake->grabs(), QSet<FakeKeyGrabber::Combination>({{999, 7}}));
    }

    void nativeShortcutConstructor_data()
    {
        QTest::addColumn<Native>("shortcut");
        QTest::addColumn<bool>("registered");

        QTest::newRow("valid") << Native(5, 6) << true;
        QTest::newRow("invalid") << Native() << false;
    }

    void nativeShortcutConstructor()
    {
        QFETCH(Native, shortcut);
        QFETCH(bool, registered);

        QHotkey hotkey(shortcut, true);
        QCOMPARE(hotkey.isRegistered(), registered);
        QCOMPARE(hotkey.currentNativeShortcut(), shortcut);
        QCOMPARE(hotkey.keyCode(), Qt::Key_unknown);
        QVERIFY(hotkey.shortcut().isEmpty());
        QCOMPARE(m_fake->grabs().size(), registered ? 1 : 0);
    }

    void destroyingARegisteredHotkeyUnregistersIt()
    {
        QHotkey keeper(keys("Alt+Up"), true);
        QSignalSpy keeperActivated(&keeper, &QHotkey::activated);
        {
            QHotkey leaver(keys("Alt+Up"), true);
            QHotkey alone(keys("Alt+Down"), true);
            QCOMPARE(m_fake->grabs().size(), 2);
            // Pressed, then destroyed before the queued signal arrives: it receives nothing.
            m_fake->press(kKeyUp, kAlt);
        }
        QCOMPARE(m_fake->grabs(), QSet<FakeKeyGrabber::Combination>({{kKeyUp, kAlt}}));
        QTRY_COMPARE(keeperActivated.count(), 1);
    }

    void callsFromAnotherThread()
    {
        QThread worker;
        worker.start();
        QObject context;
        context.moveToThread(&worker);

        QHotkey* hotkey = nullptr;
        std::atomic<bool> created{false};
        std::atomic<bool> fired{false};
        std::atomic<QThread*> firedOn{nullptr};
        QMetaObject::invokeMethod(&context, [&] {
            hotkey = new QHotkey(keys("Ctrl+Alt+W"), true);
            connect(hotkey, &QHotkey::activated, hotkey, [&] {
                firedOn = QThread::currentThread();
                fired = true;
            });
            created = true;
        });
        // The worker blocks until this thread, the registry's, has run the registration.
        QTRY_VERIFY(created);
        QVERIFY(hotkey->isRegistered());
        QCOMPARE(m_fake->grabs(), QSet<FakeKeyGrabber::Combination>({{kKeyW, kCtrlAlt}}));

        m_fake->press(kKeyW, kCtrlAlt);
        QTRY_VERIFY(fired);
        QCOMPARE(firedOn.load(), &worker);

        std::atomic<bool> deleted{false};
        QThread* testThread = thread();
        QMetaObject::invokeMethod(&context, [&] {
            delete hotkey;
            context.moveToThread(testThread);
            deleted = true;
        });
        QTRY_VERIFY(deleted);
        QVERIFY(m_fake->grabs().isEmpty());
        worker.quit();
        worker.wait();
    }

private:
    std::shared_ptr<FakeKeyGrabber> m_fake;
};

QTEST_MAIN(TestHotkeyRegistry)
#include "tst_hotkeyregistry.moc"

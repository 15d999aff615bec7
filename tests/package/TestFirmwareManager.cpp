#include "package/FirmwareManager.h"
#include "package/PackageClaims.h"

#include "comm/GlobalParams.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vexa::pc;

namespace {

const QJsonObject kVuro{{"product", "Kalven_vuro_2P"}, {"branch", "XB_E"}, {"platform", "SSC339G"}};
const QString kPrefix = QStringLiteral("Kalven_vuro_2P_XB_E_SSC339G_");

// Store names of the camera's product, by version and build word.
QString pkg(const char* version, const char* word)
{
    return kPrefix + QLatin1String(version) + QLatin1Char('_') + QLatin1String(word)
           + QLatin1String(".bin");
}

}  // namespace

class TestFirmwareManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void newest_data();
    void newest();
    void deleteAllExcept_data();
    void deleteAllExcept();
    void deleteOldKeepsNewestWithTwin();
    void descriptionWithoutPlatformUsesSettings();
    void unsafeNamesStayInsideTheStore();
    void deleteFirmwareTakesOnlyFileNames();
    void onlyRegularFilesArePackages();
    void packagesNewestFirst_data();
    void packagesNewestFirst();
    void heldPackageLeavesWhenLetGo();

private:
    void store(const QStringList& names);
    QStringList stored() const;

    QString m_dir;
};

void TestFirmwareManager::initTestCase()
{
    m_dir = test::useTemporaryDataFolder() + "/firmware/";
}

void TestFirmwareManager::init()
{
    QDir(m_dir).removeRecursively();
}

void TestFirmwareManager::store(const QStringList& names)
{
    QDir().mkpath(m_dir);
    for (const QString& name : names) {
        QFile file(m_dir + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
    }
}

QStringList TestFirmwareManager::stored() const
{
    QStringList names = QDir(m_dir).entryList(QDir::Files);
    names.sort();
    return names;
}

void TestFirmwareManager::newest_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("newest");
    QTest::newRow("greater version wins over build word")
        << QStringList{pkg("1.0.0.9", "test"), pkg("1.0.0.9", "release"), pkg("1.0.0.10", "debug")}
        << pkg("1.0.0.10", "debug");
    QTest::newRow("test beats debug, debug listed first")
        << QStringList{pkg("1.0.0.9", "debug"), pkg("1.0.0.9", "test")} << pkg("1.0.0.9", "test");
    QTest::newRow("test beats debug, test listed first")
        << QStringList{kPrefix + "1.0.0.9_a_test.bin", kPrefix + "1.0.0.9_b_debug.bin"}
        << kPrefix + "1.0.0.9_a_test.bin";
    QTest::newRow("release beats test")
        << QStringList{pkg("2.1.0.0", "release"), pkg("2.1.0.0", "test")}
        << pkg("2.1.0.0", "release");
    QTest::newRow("of two releases the later listed")
        << QStringList{kPrefix + "1.2.3.4_a_release.bin", kPrefix + "1.2.3.4_B_release.bin"}
        << kPrefix + "1.2.3.4_B_release.bin";
    QTest::newRow("of two tests the first listed")
        << QStringList{kPrefix + "1.2.3.4_a_test.bin", kPrefix + "1.2.3.4_b_test.bin"}
        << kPrefix + "1.2.3.4_a_test.bin";
    QTest::newRow("no build word never displaces")
        << QStringList{kPrefix + "1.2.3.4_a_debug.bin", kPrefix + "1.2.3.4_b_beta.bin"}
        << kPrefix + "1.2.3.4_a_debug.bin";
    QTest::newRow("words are case-sensitive")
        << QStringList{kPrefix + "1.2.3.4_a_debug.bin", kPrefix + "1.2.3.4_b_Release.bin"}
        << kPrefix + "1.2.3.4_a_debug.bin";
    QTest::newRow("versions compare as numbers") << QStringList{
        pkg("1.255.255.255", "release"), pkg("2.0.0.0", "debug"),
        pkg("1.9.9.9", "release")} << pkg("2.0.0.0", "debug");
    QTest::newRow("first version in the name counts")
        << QStringList{kPrefix + "1.0.0.1_from_9.9.9.9_release.bin", pkg("1.0.0.2", "release")}
        << pkg("1.0.0.2", "release");
    QTest::newRow("names without version are skipped")
        << QStringList{kPrefix + "latest_release.bin", pkg("0.0.0.1", "debug")}
        << pkg("0.0.0.1", "debug");
    QTest::newRow("only reduced twins")
        << QStringList{"Ugsys_" + pkg("1.0.0.9", "release")} << QString();
    QTest::newRow("other products and platforms")
        << QStringList{"Kalven_sela_XB_E_SSC339G_9.0.0.0_release.bin",
                       "Kalven_vuro_2P_XB_E_SSC336Q_9.0.0.0_release.bin", pkg("1.0.0.0", "test")}
        << pkg("1.0.0.0", "test");
    QTest::newRow("empty store") << QStringList() << QString();
}

void TestFirmwareManager::newest()
{
    QFETCH(QStringList, files);
    QFETCH(QString, newest);
    store(files);
    FirmwareManager& manager = FirmwareManager::get(kVuro);
    QCOMPARE(manager.getLocalLatestFwName(), newest);
    QCOMPARE(manager.getLocalLatestFwSize(), qint64(newest.toUtf8().size()));
    QCOMPARE(manager.getLocalLatestFwVersion(),
             QRegularExpression("([0-9]+\\.){3}[0-9]+").match(newest).captured(0));
}

void TestFirmwareManager::deleteAllExcept_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("keep");
    QTest::addColumn<QStringList>("remaining");
    const QString newest = pkg("1.0.0.10", "release");
    const QString older = pkg("1.0.0.9", "release");
    const QString other = QStringLiteral("Kalven_sela_XB_E_SSC339G_1.0.0.1_release.bin");
    QTest::newRow("keeps the newest and its twin")
        << QStringList{newest,
                       "Ugsys_" + newest,
                       older,
                       "Ugsys_" + older,
                       pkg("1.0.0.8", "debug"),
                       other,
                       "Ugsys_" + other,
                       "notes.txt"}
        << newest
        << QStringList{"Kalven_sela_XB_E_SSC339G_1.0.0.1_release.bin", newest,
                       "Ugsys_Kalven_sela_XB_E_SSC339G_1.0.0.1_release.bin", "Ugsys_" + newest,
                       "notes.txt"};
    QTest::newRow("empty name removes every package of the prefix")
        << QStringList{newest, "Ugsys_" + newest, older, other} << QString() << QStringList{other};
    QTest::newRow("twin without package stays")
        << QStringList{"Ugsys_" + older, newest} << newest << QStringList{newest, "Ugsys_" + older};
}

void TestFirmwareManager::deleteAllExcept()
{
    QFETCH(QStringList, files);
    QFETCH(QString, keep);
    QFETCH(QStringList, remaining);
    store(files);
    FirmwareManager::get(kVuro).deleteAllFirmwareExcept(keep);
    remaining.sort();
    QCOMPARE(stored(), remaining);
}

void TestFirmwareManager::deleteOldKeepsNewestWithTwin()
{
    const QString newest = pkg("1.0.0.10", "debug");
    store({pkg("1.0.0.9", "release"), "Ugsys_" + pkg("1.0.0.9", "release"), newest,
           "Ugsys_" + newest, pkg("1.0.0.8", "release")});
    FirmwareManager::get(kVuro).deleteOldFirmware();
    QCOMPARE(stored(), QStringList({newest, "Ugsys_" + newest}));
}

void TestFirmwareManager::descriptionWithoutPlatformUsesSettings()
{
    GlobalParams::get().setProductInfo(
        {{"product", "Kalven_sela"}, {"branch", "XB_W"}, {"platform", "SSC336Q"}});
    const QJsonObject partial{{"product", "Kalven_vuro_2P"}, {"branch", "XB_E"}};
    FirmwareManager& manager = FirmwareManager::get(partial);
    QCOMPARE(manager.fwPrefix, QStringLiteral("Kalven_sela_XB_W_SSC336Q_"));
    QCOMPARE(manager.fwDir, m_dir);
    QVERIFY(QDir(m_dir).exists());
    QCOMPARE(FirmwareManager::get(kVuro).fwPrefix, kPrefix);
}

// Names from a camera or the cloud cannot widen the listing (wildcards) or leave the store.
void TestFirmwareManager::unsafeNamesStayInsideTheStore()
{
    store({pkg("1.0.0.1", "release"), "other.bin"});
    const QJsonObject hostile{{"product", "*"}, {"branch", "../.."}, {"platform", "[a-z]?"}};
    FirmwareManager& manager = FirmwareManager::get(hostile);
    QCOMPARE(manager.fwPrefix, QStringLiteral("__.._..__a-z___"));
    manager.deleteAllFirmware();
    QCOMPARE(stored(), QStringList({pkg("1.0.0.1", "release"), "other.bin"}));
    QCOMPARE(manager.getLocalLatestFwName(), QString());
}

void TestFirmwareManager::deleteFirmwareTakesOnlyFileNames()
{
    store({pkg("1.0.0.1", "release")});
    QDir().mkpath(m_dir + "../keep");
    QFile outside(m_dir + "../keep/file.bin");
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();
    FirmwareManager& manager = FirmwareManager::get(kVuro);
    manager.deleteFirmware("../keep/file.bin");
    manager.deleteFirmware("..");
    QVERIFY(QFile::exists(m_dir + "../keep/file.bin"));
    manager.deleteFirmware(pkg("1.0.0.1", "release"));
    QCOMPARE(stored(), QStringList());
}

// A folder or a link under a newer package's name is no package: the newest is the newest
// regular file, and the links and folders take no place in the order an upgrade tries.
void TestFirmwareManager::onlyRegularFilesArePackages()
{
    store({pkg("1.0.0.9", "release"), "elsewhere.bin"});
    QVERIFY(QDir().mkpath(m_dir + pkg("1.0.0.11", "release")));
    QVERIFY(QFile::link(m_dir + "elsewhere.bin", m_dir + pkg("1.0.0.10", "release")));
    FirmwareManager& manager = FirmwareManager::get(kVuro);
    QCOMPARE(manager.getLocalLatestFwName(), pkg("1.0.0.9", "release"));
    QCOMPARE(manager.getLocalLatestFwVersion(), QStringLiteral("1.0.0.9"));
    QCOMPARE(FirmwareManager::packagesNewestFirst(m_dir, kPrefix),
             QStringList{pkg("1.0.0.9", "release")});
}

void TestFirmwareManager::packagesNewestFirst_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("versions, then build words")
        << QStringList{pkg("1.0.0.9", "test"), pkg("1.0.0.9", "release"), pkg("1.0.0.10", "debug"),
                       pkg("1.0.0.9", "debug")}
        << QStringList{pkg("1.0.0.10", "debug"), pkg("1.0.0.9", "release"), pkg("1.0.0.9", "test"),
                       pkg("1.0.0.9", "debug")};
    // Each pick is the one getLocalLatestFwName() would make among the rest.
    QTest::newRow("of two releases the later listed first")
        << QStringList{kPrefix + "1.2.3.4_a_release.bin", kPrefix + "1.2.3.4_b_release.bin"}
        << QStringList{kPrefix + "1.2.3.4_b_release.bin", kPrefix + "1.2.3.4_a_release.bin"};
    QTest::newRow("of two tests the first listed first")
        << QStringList{kPrefix + "1.2.3.4_a_test.bin", kPrefix + "1.2.3.4_b_test.bin"}
        << QStringList{kPrefix + "1.2.3.4_a_test.bin", kPrefix + "1.2.3.4_b_test.bin"};
    QTest::newRow("names without version and twins are none") << QStringList{
        kPrefix + "latest_release.bin", "Ugsys_" + pkg("2.0.0.0", "release"),
        pkg("1.0.0.1", "debug")} << QStringList{pkg("1.0.0.1", "debug")};
    QTest::newRow("empty store") << QStringList() << QStringList();
}

void TestFirmwareManager::packagesNewestFirst()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, order);
    store(files);
    QCOMPARE(FirmwareManager::packagesNewestFirst(m_dir, kPrefix), order);
    if (!order.isEmpty())
        QCOMPARE(FirmwareManager::get(kVuro).getLocalLatestFwName(), order.first());
}

// A package that a running upgrade holds stays in the store, with its twin, until the job lets
// go of it; what the removal did not find held goes at once.
void TestFirmwareManager::heldPackageLeavesWhenLetGo()
{
    const QString held = pkg("1.0.0.9", "release");
    const QString other = pkg("1.0.0.8", "release");
    store({held, "Ugsys_" + held, other});
    {
        PackageClaims::Claim package(m_dir + held);
        PackageClaims::Claim twin(m_dir + "Ugsys_" + held);
        FirmwareManager::get(kVuro).deleteAllFirmware();
        QCOMPARE(stored(), QStringList({held, "Ugsys_" + held}));
    }
    QCOMPARE(stored(), QStringList());
}

QTEST_GUILESS_MAIN(TestFirmwareManager)
#include "TestFirmwareManager.moc"

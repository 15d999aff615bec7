#include "package/FirmwarePackage.h"

#include "tests/package/LogCapture.h"
#include "tests/package/TestBytes.h"
#include "tests/package/TestPackage.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexa::pc;
using namespace vexa::pc::test;

namespace {

using TP = TestPackage;

// An opaque module, the camera package (modules 0, 10 and 3) and another opaque module.
TestPackage standardPackage()
{
    TestPackage package;
    const QByteArray camera = TP::cameraPackage({{0, TestBytes::code(4000, 1)},
                                                 {10, TestBytes::code(2500, 2)},
                                                 {3, TestBytes::code(1000, 3)}});
    package.modules = {{5, TestBytes::code(3000, 4)}, {1, camera}, {9, TestBytes::code(1500, 5)}};
    return package;
}

// Writes a package, creating the folders of its path.
bool writePackage(const QString& path, const QByteArray& bytes)
{
    return QDir().mkpath(QFileInfo(path).path()) && writeFile(path, bytes);
}

int cameraAt(const QByteArray& bytes)
{
    return TP::moduleDataAt(bytes, 1);
}

int cameraModuleHeaderAt(const QByteArray& bytes, int j)
{
    return cameraAt(bytes) + 256 * (j + 1);
}

int cameraModuleDataAt(const QByteArray& bytes, int j)
{
    return cameraAt(bytes) + int(TP::u32(bytes, cameraModuleHeaderAt(bytes, j) + TP::CamMdlOffset));
}

}  // namespace

class TestFirmwarePackage : public QObject
{
    Q_OBJECT

private slots:
    void validPackages_data();
    void validPackages();
    void lastCameraModuleWins();
    void damagedPackages_data();
    void damagedPackages();
    void missingFileFails();
    void cancelledVerificationFails();
    void cameraPackageNeedsOpenFile();
    void deviceType_data();
    void deviceType();

private:
    QTemporaryDir m_dir;
};

void TestFirmwarePackage::validPackages_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("modules");
    QTest::addColumn<bool>("hasCamera");
    const TestPackage standard = standardPackage();
    TestPackage empty;
    TestPackage opaque;
    opaque.modules = {{7, TestBytes::code(100, 6)}, {8, TestBytes::code(1, 7)}};
    QTest::newRow("with camera package")
        << standard.fileName() << 0 << standard.build() << 3 << true;
    QTest::newRow("no modules") << empty.fileName() << 0 << empty.build() << 0 << false;
    QTest::newRow("opaque modules, one of a byte")
        << opaque.fileName() << 0 << opaque.build() << 2 << false;
    // Modules whose headers list them out of order: no byte is shared, so none overlaps.
    QByteArray reordered = standard.build();
    const int first = TP::moduleDataAt(reordered, 0);
    TP::setU32(reordered, TP::moduleHeaderAt(0) + TP::MdlOffset,
               quint32(TP::moduleDataAt(reordered, 2)));
    TP::setU32(reordered, TP::moduleHeaderAt(0) + TP::MdlSize, 1500);
    TP::fixModule(reordered, 0);
    TP::setU32(reordered, TP::moduleHeaderAt(2) + TP::MdlOffset, quint32(first));
    TP::setU32(reordered, TP::moduleHeaderAt(2) + TP::MdlSize, 3000);
    TP::fixModule(reordered, 2);
    QTest::newRow("modules out of order") << standard.fileName() << 0 << reordered << 3 << true;
    // As many modules as a package may hold, on both levels.
    TestPackage full;
    QList<TP::CamModule> cameraModules;
    for (quint32 id = 0; id < 64; ++id)
        cameraModules.append({id, TestBytes::code(1, int(id))});
    full.modules = {{2, TestBytes::code(1, 2)}, {1, TP::cameraPackage(cameraModules)}};
    for (quint32 id = 3; id <= 64; ++id)
        full.modules.append({id, TestBytes::code(1, int(id))});
    QTest::newRow("64 modules, 64 camera modules")
        << full.fileName() << 0 << full.build() << 64 << true;
    QTest::newRow("reduced, Ugsys_ name")
        << "Ugsys_" + standard.fileName() << 1 << standard.build() << 3 << true;
    // The version may stand anywhere in the path.
    QTest::newRow("version in folder name")
        << "v1.2.3.4/Kalven_vuro_2P_XB_E_SSC339G_latest.bin" << 0 << standard.build() << 3 << true;
}

void TestFirmwarePackage::validPackages()
{
    QFETCH(QString, relativePath);
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);
    QFETCH(int, modules);
    QFETCH(bool, hasCamera);
    const QString path = m_dir.filePath(relativePath);
    QVERIFY(writePackage(path, bytes));
    LogCapture log;
    FirmwarePackage package(path, FirmwarePackage::PKG_TYPE(type));
    QVERIFY(package.verifyFirmware());
    QCOMPARE(log.firstCritical(), QString());
    QVERIFY(package.verified);
    QCOMPARE(package.pkgHeader.version, 0x01020304u);
    QCOMPARE(package.pkgHeader.totalSize, quint32(bytes.size()));
    QCOMPARE(package.mdlHeaders.size(), modules);
    QCOMPARE(bool(package.camPackage), hasCamera);
    if (hasCamera) {
        QVERIFY(package.camPackage->verified);
        QCOMPARE(package.camPackage->pkgOffset, cameraAt(bytes));
        QCOMPARE(package.camPackage->camMdlHeaders.size(), modules == 64 ? 64 : 3);
        QCOMPARE(package.camPackage->camMdlHeaders[1].camMdlId, modules == 64 ? 1u : 10u);
    }
}

void TestFirmwarePackage::lastCameraModuleWins()
{
    TestPackage source;
    source.modules = {
        {1, TP::cameraPackage({{0, TestBytes::code(300, 7)}})},
        {1, TP::cameraPackage({{0, TestBytes::code(200, 8)}, {7, TestBytes::code(50, 9)}})}};
    const QString path = m_dir.filePath(source.fileName());
    const QByteArray bytes = source.build();
    QVERIFY(writePackage(path, bytes));
    FirmwarePackage package(path, FirmwarePackage::PkgTypeFull);
    QVERIFY(package.verifyFirmware());
    QCOMPARE(package.camPackage->pkgOffset, TP::moduleDataAt(bytes, 1));
    QCOMPARE(package.camPackage->camMdlHeaders.size(), 2);
}

// One damaged variant per verification step, each with the reason logged first. Variants past
// a step have the earlier checksums made right again, so only the step in question fails.
void TestFirmwarePackage::damagedPackages_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const TestPackage source = standardPackage();
    const QString name = source.fileName();
    const QByteArray good = source.build();
    const int camera = cameraAt(good);
    auto row = [&](const char* title, const QByteArray& bytes, const QString& reason,
                   const QString& path = QString(), int type = 0) {
        QTest::newRow(title) << (path.isEmpty() ? name : path) << type << bytes << reason;
    };
    QByteArray b;

    row("version missing from name", good,
        "verifyFirmware() Version in file name: Kalven_vuro_2P_XB_E_SSC339G_release.bin",
        "Kalven_vuro_2P_XB_E_SSC339G_release.bin");
    row("full package read as reduced", good, "verifyFirmware() File name invalid: " + name, name,
        1);
    row("other product", good,
        "verifyFirmware() File name invalid: Kalven_sela_XB_E_SSC339G_1.2.3.4_release.bin",
        "Kalven_sela_XB_E_SSC339G_1.2.3.4_release.bin");
    b = good;
    b[40] = 'x';  // inside the branch text, CRC left as it was
    row("header checksum", b,
        "verifyFirmware() crc32 check failed for package header: "
            + QString::number(TP::u32(b, 252)) + " vs ");
    b = good;
    TP::setU32(b, TP::PkgMagic, 0xAB20EC99);
    TP::fixRecordCrc(b, 0);
    row("magic", b, "verifyFirmware() Package header error");
    row("one byte longer than its size", good + 'x', "verifyFirmware() Package header error");
    b = good;
    TP::setU32(b, TP::PkgTotalSize, quint32(good.size() - 1));
    TP::fixRecordCrc(b, 0);
    row("size one short", b, "verifyFirmware() Package header error");
    b = good;
    b[b.size() - 1] = char(b[b.size() - 1] ^ 1);
    row("data digest", b, "verifyFirmware() Md5 check failed: ");
    b = good;
    b[TP::moduleHeaderAt(2) + 20] = char(b[TP::moduleHeaderAt(2) + 20] ^ 1);
    row("module header checksum", b, "verifyFirmware() crc32 check failed for package header: ");
    b = good;
    b[TP::moduleDataAt(b, 2) + 10] = char(b[TP::moduleDataAt(b, 2) + 10] ^ 1);
    TP::fixPackage(b);
    row("module data checksum", b, "verifyFirmware() crc32 check failed for package header: ");

    // Several faults at once: the step that comes first reports, whatever is read first.
    b = good;
    b[TP::moduleHeaderAt(2) + 20] = char(b[TP::moduleHeaderAt(2) + 20] ^ 1);
    b[b.size() - 1] = char(b[b.size() - 1] ^ 1);
    row("data digest before a damaged module header", b, "verifyFirmware() Md5 check failed: ");
    b = good;
    b[TP::moduleDataAt(b, 0) + 10] = char(b[TP::moduleDataAt(b, 0) + 10] ^ 1);
    b[TP::moduleHeaderAt(2) + 20] = char(b[TP::moduleHeaderAt(2) + 20] ^ 1);
    TP::fixPackage(b);
    row("module data checksum before a later damaged module header", b,
        "verifyFirmware() crc32 check failed for package header: "
            + QString::number(TP::u32(b, TP::moduleHeaderAt(0) + TP::MdlDataCrc)) + " vs ");
    b = good;
    b.replace(camera, 4, "AMAD");
    TP::fixRecordCrc(b, camera);
    TP::fixModule(b, 1);
    b[TP::moduleHeaderAt(2) + 20] = char(b[TP::moduleHeaderAt(2) + 20] ^ 1);
    row("every module before the camera package", b,
        "FirmwarePackage::verifyFirmware() crc32 check failed for package header: ");

    // Structure: right checksums, impossible sizes.
    b = good;
    TP::setU32(b, TP::PkgDataOffset, quint32(good.size() + 1));
    TP::fixRecordCrc(b, 0);
    row("data offset past the end", b, "verifyFirmware() Package layout error: ");
    b = good;
    TP::setU32(b, TP::PkgModuleCount, 0x01000000);
    TP::fixRecordCrc(b, 0);
    row("module count past the header block", b, "verifyFirmware() Package layout error: ");
    b = good;
    TP::setU32(b, TP::moduleHeaderAt(2) + TP::MdlSize, 0x7FFFFFFF);
    TP::fixRecordCrc(b, TP::moduleHeaderAt(2));
    row("module size past the end", b, "verifyFirmware() Package layout error: module 2");
    b = good;
    TP::setU32(b, TP::moduleHeaderAt(0) + TP::MdlOffset, 0xFFFFFF00);
    TP::fixRecordCrc(b, TP::moduleHeaderAt(0));
    row("module offset wraps", b, "verifyFirmware() Package layout error: module 0");
    b = good;
    TP::setU32(b, TP::moduleHeaderAt(0) + TP::MdlOffset, 16);
    TP::setU32(b, TP::moduleHeaderAt(0) + TP::MdlSize, 32);
    TP::fixRecordCrc(b, TP::moduleHeaderAt(0));
    row("module inside the headers", b, "verifyFirmware() Package layout error: module 0");

    // The camera package.
    b = good;
    b[camera + 200] = char(b[camera + 200] ^ 1);
    TP::fixModule(b, 1);
    row("camera header checksum", b,
        "CameraPackage::verifyFirmware() crc32 check failed for package header: ");
    b = good;
    b.replace(camera, 4, "AMAD");
    TP::fixRecordCrc(b, camera);
    TP::fixModule(b, 1);
    row("camera magic", b, "CameraPackage::verifyFirmware() Package header error");
    b = good;
    b[cameraModuleDataAt(b, 1) + 5] = char(b[cameraModuleDataAt(b, 1) + 5] ^ 1);
    TP::fixModule(b, 1);
    row("camera data digest before module headers", b,
        "CameraPackage::verifyFirmware() Md5 check failed: ");
    b = good;
    b[cameraModuleHeaderAt(b, 2) + 100] = char(b[cameraModuleHeaderAt(b, 2) + 100] ^ 1);
    TP::fixModule(b, 1);
    row("camera module header checksum", b,
        "CameraPackage::verifyFirmware() crc32 check failed for package header: ");
    b = good;
    b[cameraModuleHeaderAt(b, 1) + TP::CamMdlDataMd5] =
        char(b[cameraModuleHeaderAt(b, 1) + TP::CamMdlDataMd5] ^ 0xFF);
    TP::fixRecordCrc(b, cameraModuleHeaderAt(b, 1));
    TP::fixModule(b, 1);
    row("camera module digest", b, "CameraPackage::verifyFirmware() Md5 check failed: ");
    b = good;
    TP::setU32(b, camera + TP::CamEndOffset, 0x40000000);
    TP::fixCamera(b, 1);
    row("camera end past its module", b,
        "CameraPackage::verifyFirmware() Camera package layout error: ");
    b = good;
    TP::setU32(b, camera + TP::CamModuleCount, 0x00FFFFFF);
    TP::fixCamera(b, 1);
    row("camera module count past its header block", b,
        "CameraPackage::verifyFirmware() Camera package layout error: ");
    b = good;
    TP::setU32(b, cameraModuleHeaderAt(b, 2) + TP::CamMdlSize, 0x10000000);
    TP::fixRecordCrc(b, cameraModuleHeaderAt(b, 2));
    TP::fixModule(b, 1);
    row("camera module past its data", b,
        "CameraPackage::verifyFirmware() Camera package layout error: module 2");

    // Modules lie at their own offsets. Each of these has every checksum right for the bytes
    // its headers name; sharing bytes with another module is what makes it invalid.
    const auto moveModule = [](QByteArray& bytes, int i, int offset, int size) {
        TP::setU32(bytes, TP::moduleHeaderAt(i) + TP::MdlOffset, quint32(offset));
        TP::setU32(bytes, TP::moduleHeaderAt(i) + TP::MdlSize, quint32(size));
        TP::fixModule(bytes, i);
    };
    b = good;
    moveModule(b, 2, TP::moduleDataAt(b, 0), 3000);
    row("two modules over the same bytes", b,
        "verifyFirmware() Package layout error: module 2 at "
            + QString::number(TP::moduleDataAt(b, 0)) + " with 3000 bytes overlaps another module");
    b = good;
    moveModule(b, 0, TP::moduleDataAt(b, 2) - 1, 2);
    row("a module over the camera package's last byte", b,
        "verifyFirmware() Package layout error: module 1 at ");
    b = good;
    moveModule(b, 2, camera + 300, 10);
    row("a module inside the camera package", b,
        "verifyFirmware() Package layout error: module 2 at ");
    b = good;
    {
        const int moved = cameraModuleHeaderAt(b, 2);
        const quint32 into = TP::u32(b, cameraModuleHeaderAt(b, 0) + TP::CamMdlOffset) + 3999;
        TP::setU32(b, moved + TP::CamMdlOffset, into);
        b.replace(moved + TP::CamMdlDataMd5, 16, TP::md5(b.mid(camera + int(into), 1000)));
        TP::fixRecordCrc(b, moved);
        TP::fixCamera(b, 1);
    }
    row("camera modules sharing a byte", b,
        "CameraPackage::verifyFirmware() Camera package layout error: module 2 at ");

    // A module holds at least one byte, and a level at most 64 modules: a header block of
    // empty modules verified at any count, as long and as large as the file allowed.
    TestPackage withEmpty;
    withEmpty.modules = {{7, TestBytes::code(100, 6)}, {8, QByteArray()}};
    b = withEmpty.build();
    row("an empty module", b,
        "verifyFirmware() Package layout error: module 1 at " + QString::number(b.size())
            + " with 0 bytes holds nothing",
        withEmpty.fileName());
    b = good;
    moveModule(b, 2, TP::moduleDataAt(b, 0), 0);
    row("an empty module at the offset of another", b,
        "verifyFirmware() Package layout error: module 2 at "
            + QString::number(TP::moduleDataAt(b, 0)) + " with 0 bytes holds nothing");
    TestPackage emptyCamera;
    emptyCamera.modules = {
        {1, TP::cameraPackage({{0, TestBytes::code(300, 7)}, {10, QByteArray()}})}};
    row("an empty camera module", emptyCamera.build(),
        "CameraPackage::verifyFirmware() Camera package layout error: module 1 at ",
        emptyCamera.fileName());
    TestPackage crowded;
    for (quint32 id = 2; id <= 66; ++id)
        crowded.modules.append({id, TestBytes::code(1, int(id))});
    row("65 modules", crowded.build(),
        "verifyFirmware() Package layout error: 65 modules, at most 64", crowded.fileName());
    QList<TP::CamModule> cameraModules;
    for (quint32 id = 0; id < 65; ++id)
        cameraModules.append({id, TestBytes::code(1, int(id))});
    crowded.modules = {{1, TP::cameraPackage(cameraModules)}};
    row("65 camera modules", crowded.build(),
        "CameraPackage::verifyFirmware() Camera package layout error: 65 modules, at most 64",
        crowded.fileName());

    TestPackage tiny;
    tiny.modules = {{1, QByteArray(100, 'c')}};
    row("camera module shorter than a header", tiny.build(),
        "CameraPackage::verifyFirmware() Camera package layout error: ", tiny.fileName());
}

void TestFirmwarePackage::damagedPackages()
{
    QFETCH(QString, relativePath);
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(relativePath);
    QVERIFY(writePackage(path, bytes));
    LogCapture log;
    FirmwarePackage package(path, FirmwarePackage::PKG_TYPE(type));
    QVERIFY(!package.verifyFirmware());
    QVERIFY(!package.verified);
    QVERIFY2(log.firstCritical().contains(reason), qPrintable(log.firstCritical()));
}

// The owner of a verification may stop it from another thread: a set flag makes it fail
// without judging the package; a flag left clear changes nothing.
void TestFirmwarePackage::cancelledVerificationFails()
{
    const TestPackage source = standardPackage();
    const QString path = m_dir.filePath(source.fileName());
    QVERIFY(writePackage(path, source.build()));
    std::atomic<bool> cancelled{false};
    {
        FirmwarePackage package(path, FirmwarePackage::PkgTypeFull);
        package.setCancelFlag(&cancelled);
        QVERIFY(package.verifyFirmware());
    }
    cancelled = true;
    LogCapture log;
    FirmwarePackage package(path, FirmwarePackage::PkgTypeFull);
    package.setCancelFlag(&cancelled);
    QVERIFY(!package.verifyFirmware());
    QVERIFY(!package.verified);
    QCOMPARE(
        log.firstCritical(),
        QStringLiteral("bool vexa::pc::FirmwarePackage::verifyFirmware() Verification cancelled"));
}

void TestFirmwarePackage::missingFileFails()
{
    const QString path = m_dir.filePath(standardPackage().fileName() + ".missing");
    LogCapture log;
    FirmwarePackage package(path, FirmwarePackage::PkgTypeFull);
    QVERIFY(!package.verifyFirmware());
    QVERIFY(log.firstCritical().contains(QStringLiteral("File name invalid:")));
    QCOMPARE(package.pkgHeader.version, 0u);
}

// A camera package whose enclosing file is not open is neither verified nor a source.
void TestFirmwarePackage::cameraPackageNeedsOpenFile()
{
    const QString path = m_dir.filePath(QStringLiteral("closed/camera.bin"));
    QVERIFY(writePackage(path, TP::cameraPackage({{0, TestBytes::code(500, 10)}})));
    QFile file(path);
    CameraPackage camera(&file, 0);
    LogCapture log;
    QVERIFY(!camera.verifyFirmware());
    QVERIFY(!camera.verified);
    QString out = m_dir.filePath(QStringLiteral("closed/out.bin"));
    QList<CameraPackage::CAM_MDL_ID> ids{CameraPackage::CamMdlMain};
    QVERIFY(!camera.generateCameraModule(out, ids, DevPlatformHi3516DV300));
    const QStringList critical = log.messages(QtCriticalMsg);
    QCOMPARE(critical.size(), 2);
    QVERIFY(critical[0].endsWith("There is no camera package in upgrade package"));
    QVERIFY(critical[1].endsWith("Please open package firmware and verify first"));
    QVERIFY(!QFile::exists(out));

    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(camera.verifyFirmware());
    QCOMPARE(camera.camMdlHeaders.size(), 1);
}

void TestFirmwarePackage::deviceType_data()
{
    QTest::addColumn<QByteArray>("buildType");
    QTest::addColumn<int>("expected");
    QTest::newRow("release") << QByteArray("release") << 0;
    QTest::newRow("test") << QByteArray("test") << 1;
    QTest::newRow("debug") << QByteArray("debug") << 2;
    QTest::newRow("other case") << QByteArray("Release") << 3;
    QTest::newRow("full field") << QByteArray("release_candidat") << 3;
}

void TestFirmwarePackage::deviceType()
{
    QFETCH(QByteArray, buildType);
    QFETCH(int, expected);
    TestPackage source;
    source.buildType = buildType;
    const QString path = m_dir.filePath(QString::fromLatin1(buildType) + "/" + source.fileName());
    QVERIFY(writePackage(path, source.build()));
    FirmwarePackage package(path, FirmwarePackage::PkgTypeFull);
    QVERIFY(package.verifyFirmware());
    QCOMPARE(package.getDeviceType(), expected);
}

QTEST_GUILESS_MAIN(TestFirmwarePackage)
#include "TestFirmwarePackage.moc"

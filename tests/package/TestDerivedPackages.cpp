#include "package/FirmwarePackage.h"

#include "tests/package/FileSizeLimit.h"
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

const QByteArray kMain = TestBytes::code(5000, 11);
const QByteArray kUpdaterSsc = TestBytes::code(3000, 12);
const QByteArray kUpdaterHisi = TestBytes::code(2000, 13);
const QByteArray kOther = TestBytes::code(1200, 14);
const QByteArray kOpaqueA = TestBytes::code(700, 15);
const QByteArray kOpaqueB = TestBytes::code(900, 16);

TestPackage packageFor(const QByteArray& platform)
{
    TestPackage package;
    package.platform = platform;
    package.socVersion = -3;
    package.buildType = "test";
    package.modules = {
        {4, kOpaqueA},
        {1, TP::cameraPackage({{0, kMain}, {3, kOther}, {10, kUpdaterSsc}, {7, kUpdaterHisi}})},
        {6, kOpaqueB}};
    return package;
}

// The camera modules of a camera package as (id, data) pairs, read by the test's own rules.
QList<QPair<quint32, QByteArray>> cameraModules(const QByteArray& camera)
{
    QList<QPair<quint32, QByteArray>> out;
    const quint32 count = TP::u32(camera, TP::CamModuleCount);
    for (quint32 j = 0; j < count; ++j) {
        const int header = 256 * int(j + 1);
        out.append({TP::u32(camera, header + TP::CamMdlId),
                    camera.mid(int(TP::u32(camera, header + TP::CamMdlOffset)),
                               int(TP::u32(camera, header + TP::CamMdlSize)))});
    }
    return out;
}

}  // namespace

class TestDerivedPackages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void reducedPackage_data();
    void reducedPackage();
    void reducedPackageOfReducedIsNothing();
    void unverifiedPackageWritesNothing();
    void selectionInRequestOrder_data();
    void selectionInRequestOrder();
    void missingDeviceIdWritesNothing();
    void packageWithoutCameraHasNoReducedPackage();
    void packageWithoutCameraHasNoPatchHead();
    void missingCameraModuleWritesNothing();
    void cameraModuleOrder_data();
    void cameraModuleOrder();
    void repeatedIdsGiveConsistentPackage();
    void failedWriteKeepsOldFile();
    void patchHead();
    void patchHeadOfOverlappingModulesIsRefused();
    void updaterfs_data();
    void updaterfs();
    void updaterfsFailures_data();
    void updaterfsFailures();

private:
    // Writes the package under its name in a fresh folder and verifies it.
    std::unique_ptr<FirmwarePackage> verified(
        const TestPackage& source, FirmwarePackage::PKG_TYPE type = FirmwarePackage::PkgTypeFull);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDerivedPackages::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

std::unique_ptr<FirmwarePackage> TestDerivedPackages::verified(const TestPackage& source,
                                                               FirmwarePackage::PKG_TYPE type)
{
    const QString prefix = type == FirmwarePackage::PkgTypeUgsys ? QStringLiteral("Ugsys_")
                                                                 : QString();
    const QString path = m_dir->filePath(prefix + source.fileName());
    if (!writeFile(path, source.build()))
        return nullptr;
    auto package = std::make_unique<FirmwarePackage>(path, type);
    return package->verifyFirmware() ? std::move(package) : nullptr;
}

void TestDerivedPackages::reducedPackage_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<quint32>("updaterId");
    QTest::addColumn<QByteArray>("updater");
    QTest::newRow("SSC339G") << QByteArray("SSC339G") << 10u << kUpdaterSsc;
    QTest::newRow("SSC336Q") << QByteArray("SSC336Q") << 10u << kUpdaterSsc;
    QTest::newRow("Hi3516CV500") << QByteArray("Hi3516CV500") << 7u << kUpdaterHisi;
    QTest::newRow("Hi3516DV300") << QByteArray("Hi3516DV300") << 7u << kUpdaterHisi;
}

// The reduced package keeps the header's names, version and every uninterpreted byte, holds
// one module: a camera package of module 0 and the platform's updater file system, and
// verifies as a reduced package under its name.
void TestDerivedPackages::reducedPackage()
{
    QFETCH(QByteArray, platform);
    QFETCH(quint32, updaterId);
    QFETCH(QByteArray, updater);
    const TestPackage source = packageFor(platform);
    auto package = verified(source);
    QVERIFY(package);
    QVERIFY(package->generateUgsysFwPackage());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);  // no temporary file left

    const QString reducedPath = m_dir->filePath("Ugsys_" + source.fileName());
    const QByteArray reduced = readFile(reducedPath);
    const QByteArray original = source.build();
    QCOMPARE(reduced.mid(16, 40), original.mid(16, 40));  // product, branch, version, bytes 52-55
    QCOMPARE(reduced.mid(72, 180),
             original.mid(72, 180));  // platform, build type, SoC, bytes 105-251
    QCOMPARE(TP::u32(reduced, TP::PkgModuleCount), 1u);
    QCOMPARE(TP::u32(reduced, TP::PkgDataOffset), 512u);
    QCOMPARE(TP::u32(reduced, TP::PkgTotalSize), quint32(reduced.size()));
    QCOMPARE(TP::u32(reduced, TP::moduleHeaderAt(0) + TP::MdlDevId), 1u);
    const QByteArray camera = reduced.mid(TP::moduleDataAt(reduced, 0));
    QCOMPARE(TP::u32(reduced, TP::moduleHeaderAt(0) + TP::MdlSize), quint32(camera.size()));
    QCOMPARE(reduced.mid(TP::moduleHeaderAt(0) + TP::MdlDataMd5, 16), TP::md5(camera));
    const auto modules = cameraModules(camera);
    QCOMPARE(modules.size(), 2);
    QCOMPARE(modules[0], qMakePair(0u, kMain));
    QCOMPARE(modules[1], qMakePair(updaterId, updater));

    FirmwarePackage reread(reducedPath, FirmwarePackage::PkgTypeUgsys);
    QVERIFY(reread.verifyFirmware());
    QCOMPARE(reread.pkgHeader.socVersion, qint8(-3));
    QCOMPARE(reread.getDeviceType(), 1);
}

void TestDerivedPackages::reducedPackageOfReducedIsNothing()
{
    const TestPackage source = packageFor("SSC339G");
    const QString path = m_dir->filePath("Ugsys_" + source.fileName());
    QVERIFY(writeFile(path, source.build()));
    FirmwarePackage package(path, FirmwarePackage::PkgTypeUgsys);  // never verified
    LogCapture log;
    QVERIFY(package.generateUgsysFwPackage());
    QVERIFY(
        log.messages(QtInfoMsg).join("\n").contains("Current package is already used for ugsys"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"Ugsys_" + source.fileName()});
}

void TestDerivedPackages::unverifiedPackageWritesNothing()
{
    const TestPackage source = packageFor("SSC339G");
    const QString path = m_dir->filePath(source.fileName());
    QVERIFY(writeFile(path, source.build()));
    FirmwarePackage package(path, FirmwarePackage::PkgTypeFull);
    LogCapture log;
    QVERIFY(!package.generateUgsysFwPackage());
    QString head = m_dir->filePath("head.bin");
    QList<uint32_t> bounds;
    QVERIFY(!package.generateFwPatchHead(head, bounds));
    // The platform is checked first, and the header of an unverified package is all zero.
    QVERIFY(!package.extractUpdaterfs(m_dir->filePath("ugfs.bin")));
    const QStringList critical = log.messages(QtCriticalMsg);
    QCOMPARE(critical.filter("Please verify firmware first by calling verifyFirmware()").size(), 2);
    QCOMPARE(critical.filter("Only support Hi3516DV300, Hi3516CV500, SSC336Q, SSC339G at present")
                 .size(),
             1);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 1);
}

void TestDerivedPackages::selectionInRequestOrder_data()
{
    QTest::addColumn<QList<quint32>>("devIds");
    QTest::addColumn<QList<quint32>>("camIds");
    QTest::addColumn<QList<quint32>>("cameraWritten");  // empty: module 1 copied whole
    QTest::newRow("[6, 1, 4] with camera [10]")
        << QList<quint32>{6, 1, 4} << QList<quint32>{10} << QList<quint32>{10, 0};
    QTest::newRow("[1, 6] without camera selection")
        << QList<quint32>{1, 6} << QList<quint32>{} << QList<quint32>{};
    QTest::newRow("[4] with camera [7], no module 1 asked for")
        << QList<quint32>{4} << QList<quint32>{7} << QList<quint32>{};
}

// Modules in the order asked for, one after the other from the end of the header block, the
// package's MD5 over them in that order; module 1 regenerated only when camera modules are
// selected.
void TestDerivedPackages::selectionInRequestOrder()
{
    QFETCH(QList<quint32>, devIds);
    QFETCH(QList<quint32>, camIds);
    QFETCH(QList<quint32>, cameraWritten);
    const TestPackage source = packageFor("SSC339G");
    auto package = verified(source);
    QVERIFY(package);
    QList<FirmwarePackage::DEV_ID> devs;
    for (const quint32 id : devIds)
        devs.append(FirmwarePackage::DEV_ID(id));
    QList<CameraPackage::CAM_MDL_ID> cams;
    for (const quint32 id : camIds)
        cams.append(CameraPackage::CAM_MDL_ID(id));
    QString out = m_dir->filePath("Ugsys_" + source.fileName());
    QVERIFY(package->generateFwPackage(devs, cams, out));

    const QByteArray written = readFile(out);
    const QMap<quint32, QByteArray> sourceData{
        {4, kOpaqueA}, {1, source.modules[1].data}, {6, kOpaqueB}};
    const int dataOffset = 256 * (devIds.size() + 1);
    QCOMPARE(TP::u32(written, TP::PkgModuleCount), quint32(devIds.size()));
    QCOMPARE(TP::u32(written, TP::PkgDataOffset), quint32(dataOffset));
    QCOMPARE(TP::u32(written, TP::PkgTotalSize), quint32(written.size()));
    QCOMPARE(written.mid(TP::PkgMd5, 16), TP::md5(written.mid(dataOffset)));
    int at = dataOffset;
    for (int i = 0; i < devIds.size(); ++i) {
        const int header = TP::moduleHeaderAt(i);
        QCOMPARE(TP::u32(written, header + TP::MdlDevId), devIds[i]);
        QCOMPARE(TP::u32(written, header + TP::MdlOffset), quint32(at));
        const QByteArray data = written.mid(at, int(TP::u32(written, header + TP::MdlSize)));
        QCOMPARE(TP::u32(written, header + TP::MdlDataCrc), TP::crc32(data));
        if (devIds[i] == 1 && !cameraWritten.isEmpty()) {
            const auto modules = cameraModules(data);
            QCOMPARE(modules.size(), cameraWritten.size());
            for (int j = 0; j < modules.size(); ++j)
                QCOMPARE(modules[j].first, cameraWritten[j]);
        } else {
            QCOMPARE(data, sourceData[devIds[i]]);
        }
        at += data.size();
    }
    QCOMPARE(at, written.size());
    FirmwarePackage reread(out, FirmwarePackage::PkgTypeUgsys);
    QVERIFY(reread.verifyFirmware());
    QVERIFY(!QFile::exists(out + ".cam_temp"));
}

void TestDerivedPackages::missingDeviceIdWritesNothing()
{
    auto package = verified(packageFor("SSC339G"));
    QVERIFY(package);
    QList<FirmwarePackage::DEV_ID> devIds{FirmwarePackage::DEV_ID(4), FirmwarePackage::DEV_ID(8)};
    QList<CameraPackage::CAM_MDL_ID> camIds;
    QString out = m_dir->filePath("selection.bin");
    LogCapture log;
    QVERIFY(!package->generateFwPackage(devIds, camIds, out));
    QVERIFY(log.firstCritical().contains("Cannot find module with device id = 8"));
    QVERIFY(!QFile::exists(out));
}

// The camera modules are asked for, but the source has no module 1 to take them from.
void TestDerivedPackages::packageWithoutCameraHasNoReducedPackage()
{
    TestPackage source = packageFor("SSC339G");
    source.modules = {{4, kOpaqueA}, {6, kOpaqueB}};
    auto package = verified(source);
    QVERIFY(package);
    LogCapture log;
    QVERIFY(!package->generateUgsysFwPackage());
    const QStringList critical = log.messages(QtCriticalMsg);
    QVERIFY2(critical.value(0).contains("Cannot find module with device id = 1"),
             qPrintable(critical.value(0)));
    QVERIFY(critical.value(1).contains("Generate package failed: "
                                       + m_dir->filePath("Ugsys_" + source.fileName())));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{source.fileName()});
}

void TestDerivedPackages::packageWithoutCameraHasNoPatchHead()
{
    TestPackage source = packageFor("SSC339G");
    source.modules = {{4, kOpaqueA}};
    auto package = verified(source);
    QVERIFY(package);
    LogCapture log;
    QString out = m_dir->filePath("fwheader.bin");
    QList<uint32_t> bounds;
    QVERIFY(!package->generateFwPatchHead(out, bounds));
    QVERIFY(log.firstCritical().contains("camera fw does not exist"));
    QVERIFY(bounds.isEmpty());
    QVERIFY(!QFile::exists(out));
}

void TestDerivedPackages::missingCameraModuleWritesNothing()
{
    auto package = verified(packageFor("SSC339G"));
    QVERIFY(package);
    QList<CameraPackage::CAM_MDL_ID> ids{CameraPackage::CAM_MDL_ID(3),
                                         CameraPackage::CAM_MDL_ID(8)};
    QString out = m_dir->filePath("camera.bin");
    LogCapture log;
    QVERIFY(!package->camPackage->generateCameraModule(out, ids, DevPlatformSSC339G));
    QVERIFY2(log.firstCritical().contains("Cannot find module with packet id = 8"),
             qPrintable(log.firstCritical()));
    QVERIFY(!QFile::exists(out));
}

void TestDerivedPackages::cameraModuleOrder_data()
{
    QTest::addColumn<QList<quint32>>("selection");
    QTest::addColumn<QList<quint32>>("written");
    QTest::newRow("[7] gives 7, 0") << QList<quint32>{7} << QList<quint32>{7, 0};
    QTest::newRow("[0, 10] gives 0, 10") << QList<quint32>{0, 10} << QList<quint32>{0, 10};
    QTest::newRow("[3, 10, 0]") << QList<quint32>{3, 10, 0} << QList<quint32>{3, 10, 0};
}

// The camera package written for a selection: modules in selection order (0 appended), its
// header keeping byte 16 and every uninterpreted byte, offsets relative to its own start.
void TestDerivedPackages::cameraModuleOrder()
{
    QFETCH(QList<quint32>, selection);
    QFETCH(QList<quint32>, written);
    auto package = verified(packageFor("SSC339G"));
    QVERIFY(package);
    QList<CameraPackage::CAM_MDL_ID> ids;
    for (const quint32 id : selection)
        ids.append(CameraPackage::CAM_MDL_ID(id));
    QString out = m_dir->filePath("camera.bin");
    QVERIFY(package->camPackage->generateCameraModule(out, ids, DevPlatformSSC339G));
    QCOMPARE(ids.size(), written.size());

    const QByteArray camera = readFile(out);
    const QByteArray original = TP::cameraPackage({{0, kMain}});
    QCOMPARE(camera.mid(16, 4), original.mid(16, 4));
    QCOMPARE(camera.mid(36, 216), original.mid(36, 216));
    const QMap<quint32, QByteArray> data{
        {0, kMain}, {3, kOther}, {10, kUpdaterSsc}, {7, kUpdaterHisi}};
    const auto modules = cameraModules(camera);
    QCOMPARE(modules.size(), written.size());
    for (int j = 0; j < written.size(); ++j)
        QCOMPARE(modules[j], qMakePair(written[j], data[written[j]]));
    QCOMPARE(TP::u32(camera, TP::CamEndOffset), quint32(camera.size()));
    const int dataOffset = int(TP::u32(camera, TP::CamDataOffset));
    QCOMPARE(camera.mid(TP::CamMd5, 16), TP::md5(camera.mid(dataOffset)));
}

// A source whose ids repeat: every matching module is taken, and the counts in the headers
// follow what was written, so the result verifies.
void TestDerivedPackages::repeatedIdsGiveConsistentPackage()
{
    TestPackage source = packageFor("SSC339G");
    source.modules = {{4, kOpaqueA},
                      {4, kOpaqueB},
                      {1, TP::cameraPackage({{0, kMain}, {10, kUpdaterSsc}, {10, kOther}})}};
    auto package = verified(source);
    QVERIFY(package);
    QList<FirmwarePackage::DEV_ID> devIds{FirmwarePackage::DEV_ID(4), FirmwarePackage::DevIdCamera};
    QList<CameraPackage::CAM_MDL_ID> camIds{CameraPackage::CamMdlUpdaterfsSsc};
    QString out = m_dir->filePath("Ugsys_" + source.fileName());
    QVERIFY(package->generateFwPackage(devIds, camIds, out));
    const QByteArray written = readFile(out);
    QCOMPARE(TP::u32(written, TP::PkgModuleCount), 3u);
    FirmwarePackage reread(out, FirmwarePackage::PkgTypeUgsys);
    QVERIFY(reread.verifyFirmware());
    QCOMPARE(reread.camPackage->camMdlHeaders.size(), 3);
    QVERIFY(!QFile::exists(out + ".cam_temp"));
}

// A write that fails (here the file size limit, as on a full disk) fails the generation and
// leaves the previous file and no temporary behind.
void TestDerivedPackages::failedWriteKeepsOldFile()
{
    TestPackage source = packageFor("SSC339G");
    source.modules[0].data = TestBytes::random(200000, 17);
    auto package = verified(source);
    QVERIFY(package);
    const QString reducedPath = m_dir->filePath("Ugsys_" + source.fileName());
    QVERIFY(writeFile(reducedPath, "previous"));

    LogCapture log;
    bool generated = true;
    {
        FileSizeLimit limit(8000);
        QVERIFY(limit.active());
        generated = package->generateUgsysFwPackage();
    }

    QVERIFY(!generated);
    QVERIFY(log.firstCritical().contains("failed"));
    QCOMPARE(readFile(reducedPath), QByteArray("previous"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
}

// The head: header block with head offsets and lengths filled in, the camera package's header
// block for module 1, other modules whole; bounds at every camera module but the first, then
// the package's size.
void TestDerivedPackages::patchHead()
{
    const TestPackage source = packageFor("SSC339G");
    auto package = verified(source);
    QVERIFY(package);
    const QByteArray original = source.build();
    QString out = m_dir->filePath("fwheader.bin");
    QList<uint32_t> bounds{42};
    QVERIFY(package->generateFwPatchHead(out, bounds));
    const QByteArray head = readFile(out);

    const int p = TP::moduleDataAt(original, 1);
    const int d = 256 * 5;  // camera header block: header and four module headers
    const QList<int> lengths{kOpaqueA.size(), d, kOpaqueB.size()};
    QCOMPARE(head.size(), 1024 + lengths[0] + lengths[1] + lengths[2]);
    QCOMPARE(head.left(256), original.left(256));
    int at = 1024;
    for (int i = 0; i < 3; ++i) {
        const int header = TP::moduleHeaderAt(i);
        QCOMPARE(TP::u32(head, header + TP::MdlHeadOffset), quint32(at));
        QCOMPARE(TP::u32(head, header + TP::MdlHeadLength), quint32(lengths[i]));
        QCOMPARE(TP::u32(head, header + 252), TP::crc32(head.mid(header, 252)));
        QCOMPARE(head.mid(header, 152), original.mid(header, 152));
        QCOMPARE(head.mid(header + 160, 92), original.mid(header + 160, 92));
        QCOMPARE(head.mid(at, lengths[i]), original.mid(TP::moduleDataAt(original, i), lengths[i]));
        at += lengths[i];
    }
    const QList<uint32_t> expected{
        42, uint32_t(p + d + kMain.size()), uint32_t(p + d + kMain.size() + kOther.size()),
        uint32_t(p + d + kMain.size() + kOther.size() + kUpdaterSsc.size()),
        uint32_t(original.size())};
    QCOMPARE(bounds, expected);
}

// Modules that overlap (each claiming the whole data area) would make a head larger than the
// package: such a package fails verification, and no head is written from it.
void TestDerivedPackages::patchHeadOfOverlappingModulesIsRefused()
{
    TestPackage source = packageFor("SSC339G");
    source.modules = {{1, TP::cameraPackage({{0, kMain}})}, {5, kOpaqueA}};
    QByteArray bytes = source.build();
    const int size = bytes.size() - 768;
    for (int i = 0; i < 2; ++i) {
        const int header = TP::moduleHeaderAt(i);
        TP::setU32(bytes, header + TP::MdlOffset, 768);
        TP::setU32(bytes, header + TP::MdlSize, quint32(size));
    }
    TP::fixModule(bytes, 0);
    TP::fixModule(bytes, 1);
    const QString path = m_dir->filePath(source.fileName());
    QVERIFY(writeFile(path, bytes));
    FirmwarePackage package(path, FirmwarePackage::PkgTypeFull);
    LogCapture log;
    QVERIFY(!package.verifyFirmware());
    QVERIFY2(log.firstCritical().contains("module 1 at 768 with " + QString::number(size)
                                          + " bytes overlaps"),
             qPrintable(log.firstCritical()));
    QString out = m_dir->filePath("fwheader.bin");
    QList<uint32_t> bounds;
    QVERIFY(!package.generateFwPatchHead(out, bounds));
    QVERIFY(!QFile::exists(out));
}

void TestDerivedPackages::updaterfs_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("SSC339G") << QByteArray("SSC339G") << kUpdaterSsc;
    QTest::newRow("Hi3516DV300") << QByteArray("Hi3516DV300") << kUpdaterHisi;
}

void TestDerivedPackages::updaterfs()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, expected);
    auto package = verified(packageFor(platform));
    QVERIFY(package);
    const QString out = m_dir->filePath("ugfs.bin");
    QVERIFY(package->extractUpdaterfs(out));
    QCOMPARE(readFile(out), expected);
}

void TestDerivedPackages::updaterfsFailures_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<bool>("withUpdater");
    QTest::addColumn<QString>("reason");
    QTest::newRow("other platform")
        << QByteArray("SSC359G") << true
        << "Only support Hi3516DV300, Hi3516CV500, SSC336Q, SSC339G at present";
    QTest::newRow("no updater module") << QByteArray("SSC339G") << false << "Cannot find updaterfs";
}

void TestDerivedPackages::updaterfsFailures()
{
    QFETCH(QByteArray, platform);
    QFETCH(bool, withUpdater);
    QFETCH(QString, reason);
    TestPackage source = packageFor(platform);
    if (!withUpdater)
        source.modules[1].data = TP::cameraPackage({{0, kMain}});
    auto package = verified(source);
    QVERIFY(package);
    LogCapture log;
    const QString out = m_dir->filePath("ugfs.bin");
    QVERIFY(!package->extractUpdaterfs(out));
    QVERIFY2(log.firstCritical().contains(reason), qPrintable(log.firstCritical()));
    QVERIFY(!QFile::exists(out));
}

QTEST_GUILESS_MAIN(TestDerivedPackages)
#include "TestDerivedPackages.moc"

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

const QString kBundleName = QStringLiteral("Kalven_vuro_2P_XB_E_All_1.2.3.4_release.bin");

QByteArray packageBytes(const QByteArray& platform, quint32 seed)
{
    TestPackage package;
    package.platform = platform;
    package.modules = {{1, TP::cameraPackage({{0, TestBytes::code(3000, seed)}})},
                       {2, TestBytes::code(1000, seed + 1)}};
    return package.build();
}

}  // namespace

class TestBundleExtraction : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void packageNamedForPlatformIsCopiedWhole();
    void existingCopyIsKept();
    void failedCopyGivesNoPath();
    void bundleGivesFirstPackageOfPlatform_data();
    void bundleGivesFirstPackageOfPlatform();
    void badBundles_data();
    void badBundles();
    void unsafePlatformStaysInFolder();
    void missingFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_in;
    QString m_out;
};

void TestBundleExtraction::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_in = m_dir->filePath(QStringLiteral("chosen/"));
    m_out = m_dir->filePath(QStringLiteral("firmware/"));
    QVERIFY(QDir().mkpath(m_in) && QDir().mkpath(m_out));
}

void TestBundleExtraction::packageNamedForPlatformIsCopiedWhole()
{
    const QString name = QStringLiteral("Kalven_vuro_2P_XB_E_SSC339G_1.2.3.4_release.bin");
    const QByteArray bytes = packageBytes("SSC339G", 1);
    QVERIFY(writeFile(m_in + name, bytes));
    const QString result = FirmwarePackage::extractFirmware(m_in + name, QStringLiteral("SSC339G"),
                                                            m_out);
    QCOMPARE(result, m_out + name);
    QCOMPARE(readFile(result), bytes);
    QCOMPARE(QDir(m_out).entryList(QDir::Files), QStringList{name});
}

void TestBundleExtraction::existingCopyIsKept()
{
    const QString name = QStringLiteral("Kalven_vuro_2P_XB_E_SSC339G_1.2.3.4_release.bin");
    QVERIFY(writeFile(m_in + name, packageBytes("SSC339G", 1)));
    QVERIFY(writeFile(m_out + name, "already there"));
    QCOMPARE(FirmwarePackage::extractFirmware(m_in + name, QStringLiteral("SSC339G"), m_out),
             m_out + name);
    QCOMPARE(readFile(m_out + name), QByteArray("already there"));
}

// A copy that cannot be completed (here the file size limit, as on a full disk) gives no path
// and leaves no file under the package's name.
void TestBundleExtraction::failedCopyGivesNoPath()
{
    const QString name = QStringLiteral("Kalven_vuro_2P_XB_E_SSC339G_1.2.3.4_release.bin");
    QVERIFY(writeFile(m_in + name, packageBytes("SSC339G", 1)));
    QString result = QStringLiteral("unset");
    {
        FileSizeLimit limit(2048);
        QVERIFY(limit.active());
        result = FirmwarePackage::extractFirmware(m_in + name, QStringLiteral("SSC339G"), m_out);
    }
    QCOMPARE(result, QString());
    QCOMPARE(QDir(m_out).entryList(QDir::Files), QStringList());
}

void TestBundleExtraction::bundleGivesFirstPackageOfPlatform_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("index");
    QTest::newRow("first") << "SSC336Q" << 0;
    QTest::newRow("middle") << "SSC339G" << 1;
    QTest::newRow("last, first of two") << "Hi3516CV500" << 2;
}

void TestBundleExtraction::bundleGivesFirstPackageOfPlatform()
{
    QFETCH(QString, platform);
    QFETCH(int, index);
    const QList<QByteArray> parts{packageBytes("SSC336Q", 1), packageBytes("SSC339G", 3),
                                  packageBytes("Hi3516CV500", 5), packageBytes("Hi3516CV500", 7)};
    QVERIFY(writeFile(m_in + kBundleName, parts[0] + parts[1] + parts[2] + parts[3]));
    const QString result = FirmwarePackage::extractFirmware(m_in + kBundleName, platform, m_out);
    const QString expectedName =
        QStringLiteral("Kalven_vuro_2P_XB_E_%1_1.2.3.4_release.bin").arg(platform);
    QCOMPARE(result, m_out + expectedName);
    QCOMPARE(readFile(result), parts[index]);
    QCOMPARE(QDir(m_out).entryList(QDir::Files), QStringList{expectedName});
    FirmwarePackage package(result, FirmwarePackage::PkgTypeFull);
    QVERIFY(package.verifyFirmware());
}

// Each bad bundle gives an empty result, the reason first in the log, and no file.
void TestBundleExtraction::badBundles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bundle");
    QTest::addColumn<QString>("reason");
    const QByteArray first = packageBytes("SSC336Q", 1);
    const QByteArray second = packageBytes("SSC339G", 3);

    QByteArray oversized = second;
    TP::setU32(oversized, TP::PkgTotalSize, quint32(second.size() + 1));
    TP::fixRecordCrc(oversized, 0);
    QTest::newRow("second claims more than remains")
        << kBundleName << first + oversized << "Package header error or size error";
    QByteArray empty = second;
    TP::setU32(empty, TP::PkgTotalSize, 0);
    TP::fixRecordCrc(empty, 0);
    QTest::newRow("size 0 does not loop")
        << kBundleName << first + empty << "Package header error or size error";
    QByteArray tiny = second;
    TP::setU32(tiny, TP::PkgTotalSize, 100);
    TP::fixRecordCrc(tiny, 0);
    QTest::newRow("size below a header")
        << kBundleName << first + tiny << "Package header error or size error";
    QByteArray damaged = second;
    damaged[20] = 'x';
    QTest::newRow("header checksum")
        << kBundleName << first + damaged << "crc32 check failed for package header: ";
    QTest::newRow("other product") << "Kalven_sela_XB_E_All_1.2.3.4_release.bin" << first + second
                                   << "File name invalid: Kalven_sela_XB_E_All_1.2.3.4_release.bin";
    QTest::newRow("version missing") << "Kalven_vuro_2P_XB_E_All_release.bin" << first + second
                                     << "Version in file name: Kalven_vuro_2P_XB_E_All_release.bin";
    QTest::newRow("cut short") << kBundleName << first + second.left(200) << "read error";
    QTest::newRow("no package of the platform")
        << kBundleName << first + first << "No package for platform: SSC339G";
}

void TestBundleExtraction::badBundles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bundle);
    QFETCH(QString, reason);
    QVERIFY(writeFile(m_in + name, bundle));
    LogCapture log;
    QCOMPARE(FirmwarePackage::extractFirmware(m_in + name, QStringLiteral("SSC339G"), m_out),
             QString());
    const QStringList warnings = log.messages(QtWarningMsg);
    QVERIFY(!warnings.isEmpty());
    QVERIFY2(warnings.first().contains(reason), qPrintable(warnings.first()));
    QCOMPARE(QDir(m_out).entryList(QDir::Files), QStringList());
}

// A platform text from the camera and the file that holds a path: the copy still lands in
// the store folder, under a name of safe characters.
void TestBundleExtraction::unsafePlatformStaysInFolder()
{
    const QString platform = QStringLiteral("../../x");
    QVERIFY(writeFile(m_in + kBundleName, packageBytes(platform.toLatin1(), 1)));
    const QString result = FirmwarePackage::extractFirmware(m_in + kBundleName, platform, m_out);
    QCOMPARE(result, m_out + "Kalven_vuro_2P_XB_E_.._.._x_1.2.3.4_release.bin");
    QCOMPARE(QFileInfo(result).absolutePath(), QFileInfo(m_out).absolutePath());
    QVERIFY(QFile::exists(result));
}

void TestBundleExtraction::missingFile()
{
    LogCapture log;
    QCOMPARE(FirmwarePackage::extractFirmware(m_in + kBundleName, QStringLiteral("SSC339G"), m_out),
             QString());
    QVERIFY(
        log.messages(QtWarningMsg).value(0).contains("File does not exist: " + m_in + kBundleName));
}

QTEST_GUILESS_MAIN(TestBundleExtraction)
#include "TestBundleExtraction.moc"

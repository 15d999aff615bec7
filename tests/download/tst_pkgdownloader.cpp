#include "comm/GlobalParams.h"
#include "download/PkgDownloader.h"

#include "tests/cloud/CloudTestEnvironment.h"
#include "tests/cloud/FakeCloud.h"
#include "tests/package/FileSizeLimit.h"
#include "tests/package/LogCapture.h"
#include "tests/package/TestBytes.h"
#include "tests/package/TestPackage.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vexa::pc;
using test::FakeCloud;
using test::TestBytes;
using test::TestPackage;

namespace {

constexpr int kPassEndMs = 30000;
// Large enough that its MD5 outlasts the server's pause before it closes.
constexpr int kLargeInstallerMiB = 48;

struct Report
{
    int type;
    int value;
    QString info;
};

// Stands in for the download dialog: records the reports, delivered queued as in the
// application.
class Reports : public QObject
{
    Q_OBJECT

public:
    explicit Reports(PkgDownloader& downloader)
    {
        connect(&downloader, &PkgDownloader::notifyInfo, this, &Reports::record,
                Qt::QueuedConnection);
    }

    QList<Report> all;

    QList<int> types() const
    {
        QList<int> out;
        for (const Report& report : all) {
            if (report.type != PkgDownloader::Progress)
                out << report.type;
        }
        return out;
    }

    qint64 progressSum() const
    {
        qint64 sum = 0;
        for (const Report& report : all) {
            if (report.type == PkgDownloader::Progress)
                sum += report.value;
        }
        return sum;
    }

    const Report& last() const { return all.last(); }

    // Every pass ends with exactly one report of these kinds.
    bool ended() const
    {
        return !all.isEmpty()
               && (last().type == PkgDownloader::Error || last().type == PkgDownloader::UpToDate
                   || last().type == PkgDownloader::Finished);
    }

public slots:
    void record(PkgDownloader::InfoType type, int value, const QString& info)
    {
        all.append({type, value, info});
    }
};

// A firmware package of the product line the application looks for, as the cloud serves it;
// without the updater file systems no reduced package can be made from it.
TestPackage firmware(const QByteArray& platform = "SSC339G", bool withUpdaters = true)
{
    QList<TestPackage::CamModule> camera{{0, TestBytes::code(20000, 2)},
                                         {3, TestBytes::code(1500, 3)}};
    if (withUpdaters)
        camera << TestPackage::CamModule{10, TestBytes::code(9000, 4)}
               << TestPackage::CamModule{7, TestBytes::code(4000, 5)};
    TestPackage package;
    package.platform = platform;
    package.modules = {{4, TestBytes::code(3000, 1)}, {1, TestPackage::cameraPackage(camera)}};
    return package;
}

QJsonObject firmwareQuery(const QByteArray& platform = "SSC339G")
{
    return {{"product", "Kalven_vuro_2P"},
            {"branch", "XB_E"},
            {"platform", QString::fromLatin1(platform)},
            {"status", "release"},
            {"version", "1.2.3.0"},
            {"seqid", "42"},
            {"pkg_type", 1}};
}

QJsonObject installerQuery()
{
    return {{"product", "Kalven_vuro_pc"},
            {"branch", "XB_E"},
            {"platform", "Win_x64"},
            {"status", "release"},
            {"version", "1.3.8.15"},
            {"seqid", "42"},
            {"pkg_type", 0}};
}

const char* const kSlashInStatus =
    R"({"errorcode":200,"packages":[{"product":"Kalven_vuro_2P","branch":"XB_E","platform":"SSC339G",)"
    R"("url":"http://127.0.0.1:1/x","pkgsize":1,"md5":"0","version":"1.0.0.0","status":"release/.."}]})";

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

// The package downloader against the fake cloud: what it asks, what it stores, what it
// reports, what each fault leaves behind, and how fast it stops.
class TestPkgDownloader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::setUpCloudTestEnvironment();
        qRegisterMetaType<PkgDownloader::InfoType>("PkgDownloader::InfoType");
        m_cloud = std::make_unique<FakeCloud>();
        QVERIFY(m_cloud->isUp());
        QVERIFY(m_served.isValid());
        m_package = firmware();
        m_packageBytes = m_package.build();
        m_packagePath = m_served.filePath(m_package.fileName());
        QVERIFY(test::writeFile(m_packagePath, m_packageBytes));
        m_installerBytes = TestBytes::random(70000, 9);
        m_installerPath = m_served.filePath(QStringLiteral("kalven-vistrel_1.3.9.0_amd64.deb"));
        QVERIFY(test::writeFile(m_installerPath, m_installerBytes));
    }

    void init()
    {
        m_store = std::make_unique<QTemporaryDir>();
        QVERIFY(m_store->isValid());
        m_cloud->becomeTheCloud();
    }

    void firmwareIsStoredWithItsReducedPackage()
    {
        QVERIFY(m_cloud->configure(firmwareOffer()));
        PkgDownloader downloader;
        Reports reports(downloader);
        runPass(downloader, reports, firmwareQuery());

        const QString name = m_package.fileName();
        QCOMPARE(reports.types(), (QList<int>{PkgDownloader::Start, PkgDownloader::Finished}));
        QCOMPARE(reports.all.first().value, m_packageBytes.size());
        QCOMPARE(reports.all.first().info, name);
        QCOMPARE(reports.last().info, QStringLiteral("Download successfully"));
        QCOMPARE(reports.progressSum(), qint64(m_packageBytes.size()));
        QCOMPARE(downloader.getPkgName(), name);
        QCOMPARE(filesIn(storeDir()), (QStringList{name, "Ugsys_" + name}));
        QCOMPARE(test::readFile(storeDir() + name), m_packageBytes);
        QVERIFY(QFileInfo(storeDir() + "Ugsys_" + name).size() > 0);

        QTRY_COMPARE(m_cloud->requestsTo("/firmware/dev_query/").size(), 1);
        const QList<QJsonObject> queries = m_cloud->requestsTo("/firmware/dev_query/");
        const QByteArray body =
            R"({"branch":"XB_E","device_info":"","latest":"true","pc_version":"1.3.8.15","platform":"SSC339G",)"
            R"("product":"Kalven_vuro_2P","seqid":"42","status":"release","version":"1.2.3.0"})";
        QCOMPARE(queries.first().value("body").toString().toUtf8(), body);
        const QJsonObject headers = queries.first().value("headers").toObject();
        QCOMPARE(headers.value("accept").toString(), QStringLiteral("application/json"));
        QCOMPARE(headers.value("content-type").toString(), QStringLiteral("application/json"));
        QCOMPARE(headers.value("charset").toString(), QStringLiteral("utf-8"));
        QCOMPARE(headers.value("content-length").toString(), QString::number(body.size()));
        QCOMPARE(m_cloud->requestsTo("/packages/" + name).size(), 1);
        QCOMPARE(m_cloud->requestsTo("/packages/" + name).first().value("method").toString(),
                 QStringLiteral("GET"));
    }

    void installerIsStoredAfterSizeAndMd5()
    {
        QVERIFY(m_cloud->configure({"--package", m_installerPath, "--offer", "version=1.3.9.0"}));
        PkgDownloader downloader;
        Reports reports(downloader);
        runPass(downloader, reports, installerQuery());

        const QString name = QStringLiteral("Kalven_vuro_pc_XB_E_Win_x64_1.3.9.0_release.deb");
        QCOMPARE(reports.types(), (QList<int>{PkgDownloader::Start, PkgDownloader::Finished}));
        QCOMPARE(reports.all.first().info, name);
        QCOMPARE(reports.progressSum(), qint64(m_installerBytes.size()));
        QCOMPARE(filesIn(storeDir()), QStringList{name});
        QCOMPARE(test::readFile(storeDir() + name), m_installerBytes);
        const QByteArray body =
            R"({"branch":"XB_E","device_info":"","latest":"true","platform":"Win_x64",)"
            R"("product":"Kalven_vuro_pc","seqid":"42","status":"release","version":"1.3.8.15"})";
        QTRY_COMPARE(m_cloud->requestsTo("/firmware/dev_query/").size(), 1);
        QCOMPARE(
            m_cloud->requestsTo("/firmware/dev_query/").first().value("body").toString().toUtf8(),
            body);
    }

    // The server ends the connection together with the last byte, or while the package is
    // being checked (its MD5 takes a while on a large one). The end of the connection comes
    // after the whole body: the package is stored as usual.
    void storedWhenTheServerClosesAfterTheLastByte_data()
    {
        QTest::addColumn<bool>("firmware");
        QTest::addColumn<QByteArray>("installer");  // the bytes served, unless firmware
        QTest::addColumn<QStringList>("faults");
        const QStringList withLastByte{"--fault", "download-fin-with-body"};
        QTest::newRow("firmware, closed with the last byte")
            << true << QByteArray() << withLastByte;
        QTest::newRow("installer, closed with the last byte")
            << false << m_installerBytes << withLastByte;
        QTest::newRow("large installer, closed during the check")
            << false << TestBytes::random(1 << 20, 11).repeated(kLargeInstallerMiB)
            << QStringList{"--fault", "download-close-after-body", "--delay-ms", "20"};
    }

    void storedWhenTheServerClosesAfterTheLastByte()
    {
        QFETCH(bool, firmware);
        QFETCH(QByteArray, installer);
        QFETCH(QStringList, faults);
        QTemporaryDir served;
        const QString path = firmware ? m_packagePath : served.filePath("kalven.deb");
        QVERIFY(firmware || test::writeFile(path, installer));
        QVERIFY(m_cloud->configure(
            (firmware ? firmwareOffer()
                      : QStringList{"--package", path, "--offer", "version=1.3.9.0"})
            + faults));
        PkgDownloader downloader;
        Reports reports(downloader);
        runPass(downloader, reports, firmware ? firmwareQuery() : installerQuery());

        const QByteArray bytes = firmware ? m_packageBytes : installer;
        QCOMPARE(reports.types(), (QList<int>{PkgDownloader::Start, PkgDownloader::Finished}));
        QCOMPARE(reports.progressSum(), qint64(bytes.size()));
        QCOMPARE(test::readFile(storeDir() + downloader.getPkgName()), bytes);
    }

    // An installer is saved under the package name with the kind its URL's file name gives.
    void installerKeepsTheKindOfItsUrl_data()
    {
        QTest::addColumn<QString>("served");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("deb") << "kalven.deb"
                             << ".deb";
        QTest::newRow("AppImage") << "Kalven-Vistrel-x86_64.AppImage"
                                  << ".AppImage";
        QTest::newRow("last part only") << "kalven.tar.gz"
                                        << ".gz";
        QTest::newRow("none") << "kalven-installer"
                              << "";
        QTest::newRow("not letters or digits") << "kalven.r-n"
                                               << "";
    }

    void installerKeepsTheKindOfItsUrl()
    {
        QFETCH(QString, served);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        const QString path = dir.filePath(served);
        QVERIFY(test::writeFile(path, m_installerBytes));
        QVERIFY(m_cloud->configure({"--package", path, "--offer", "version=1.3.9.0"}));
        PkgDownloader downloader;
        Reports reports(downloader);
        runPass(downloader, reports, installerQuery());
        const QString name = "Kalven_vuro_pc_XB_E_Win_x64_1.3.9.0_release" + suffix;
        QCOMPARE(reports.last().type, int(PkgDownloader::Finished));
        QCOMPARE(downloader.getPkgName(), name);
        QCOMPARE(filesIn(storeDir()), QStringList{name});
    }

    void progressAddsUpWhenThrottled()
    {
        QVERIFY(m_cloud->configure({"--package", m_installerPath, "--fault", "download-slow",
                                    "--chunk-size", "3000", "--delay-ms", "20"}));
        PkgDownloader downloader;
        Reports reports(downloader);
        runPass(downloader, reports, installerQuery());
        QCOMPARE(reports.last().type, int(PkgDownloader::Finished));
        int progressReports = 0;
        for (const Report& report : reports.all) {
            if (report.type == PkgDownloader::Progress) {
                QVERIFY(report.value > 0);
                QVERIFY(report.info.isEmpty());
                ++progressReports;
            }
        }
        // 24 pieces 20 ms apart: some are carried over to a later report.
        QVERIFY(progressReports >= 2);
        QVERIFY(progressReports < 24);
        QCOMPARE(reports.progressSum(), qint64(m_installerBytes.size()));
    }

    void localCopyAlreadyCurrent_data()
    {
        QTest::addColumn<bool>("upperCaseMd5");
        QTest::newRow("md5 as sent") << false;
        QTest::newRow("md5 in upper case") << true;
    }

    void localCopyAlreadyCurrent()
    {
        QFETCH(bool, upperCaseMd5);
        QStringList offer = firmwareOffer();
        if (upperCaseMd5)
            offer << "--offer"
                  << "md5=" + QString::fromLatin1(test::md5Hex(m_packageBytes).toUpper());
        QVERIFY(m_cloud->configure(offer));
        const QString name = m_package.fileName();
        QVERIFY(test::writeFile(storeDir() + name, m_packageBytes));
        PkgDownloader downloader;
        Reports reports(downloader);
        runPass(downloader, reports, firmwareQuery());
        QCOMPARE(reports.types(), (QList<int>{PkgDownloader::Start, PkgDownloader::UpToDate}));
        QCOMPARE(reports.last().info, QStringLiteral("Local package is up to update"));
        // No download, no verification, no reduced package.
        QTRY_COMPARE(m_cloud->requestsTo("/firmware/dev_query/").size(), 1);
        QCOMPARE(m_cloud->requestsTo("/packages/" + name).size(), 0);
        QCOMPARE(filesIn(storeDir()), QStringList{name});
    }

    void staleLocalCopyIsReplaced()
    {
        QVERIFY(m_cloud->configure(firmwareOffer()));
        const QString name = m_package.fileName();
        QVERIFY(test::writeFile(storeDir() + name, m_packageBytes.left(1000)));
        PkgDownloader downloader;
        Reports reports(downloader);
        runPass(downloader, reports, firmwareQuery());
        QCOMPARE(reports.last().type, int(PkgDownloader::Finished));
        QCOMPARE(test::readFile(storeDir() + name), m_packageBytes);
    }

    void unreadableLocalCopy()
    {
        QVERIFY(m_cloud->configure(firmwareOffer()));
        // A folder where the package should be cannot be opened as a file.
        QVERIFY(QDir(storeDir()).mkdir(m_package.fileName()));
        PkgDownloader downloader;
        Reports reports(downloader);
        test::LogCapture log;
        runPass(downloader, reports, firmwareQuery());
        QCOMPARE(reports.types(), (QList<int>{PkgDownloader::Start, PkgDownloader::Error}));
        QCOMPARE(reports.last().info, QStringLiteral("Failed to open package file"));
        QVERIFY(log.firstCritical().startsWith("Open file failed:"));
    }

    // No fault may leave a new file under the package's name, a partial file or the staging
    // folder; a copy that was there before stays as it was until a new one replaces it.
    void downloadFaultLeavesNoFile_data()
    {
        QTest::addColumn<QStringList>("cloudArguments");
        QTest::addColumn<QString>("critical");  // first critical message, empty for none
        QTest::addColumn<int>("announced");     // value of the start report; -1: the package size

        QTest::newRow("404") << QStringList{"--fault", "download-404"} << QString() << -1;
        QTest::newRow("truncated body")
            << QStringList{"--fault", "download-truncated"} << QString() << -1;
        QTest::newRow("stalls halfway")
            << QStringList{"--fault", "download-stall"} << QString() << -1;
        QTest::newRow("no answer") << QStringList{"--fault", "download-silent"} << QString() << -1;
        QTest::newRow("one byte short")
            << QStringList{"--fault", "wrong-size"} << QString() << m_packageBytes.size() + 1;
        QTest::newRow("wrong md5")
            << QStringList{"--fault", "wrong-md5"} << QString("File md5 check error") << -1;
        QTest::newRow("size as text")
            << QStringList{"--offer", "pkgsize=" + QString::number(m_packageBytes.size())}
            << QString("Package larger than announced: 0") << 0;
        QTest::newRow("larger than announced")
            << QStringList{"--offer-json", "pkgsize=5000"}
            << QString("Package larger than announced: 5000") << 5000;
        QTest::newRow("file url") << QStringList{"--offer", "url=file://" + m_packagePath}
                                  << "Package url refused: file://" + m_packagePath << -1;
        QTest::newRow("local socket url")
            << QStringList{"--offer", "url=file:///tmp/kalven-socket"}
            << QString("Package url refused: file:///tmp/kalven-socket") << -1;
        QTest::newRow("ftp url") << QStringList{"--offer", "url=ftp://127.0.0.1/p.bin"}
                                 << QString("Package url refused: ftp://127.0.0.1/p.bin") << -1;
        QTest::newRow("nobody listening")
            << QStringList{"--offer",
                           QStringLiteral("url=http://127.0.0.1:%1/p.bin").arg(test::closedPort())}
            << QString() << -1;
    }

    void downloadFaultLeavesNoFile()
    {
        QFETCH(QStringList, cloudArguments);
        QFETCH(QString, critical);
        QFETCH(int, announced);
        QVERIFY(m_cloud->configure(firmwareOffer() + cloudArguments));
        const QString name = m_package.fileName();
        QVERIFY(test::writeFile(storeDir() + name, "stale"));
        PkgDownloader downloader;
        Reports reports(downloader);
        test::LogCapture log;
        runPass(downloader, reports, firmwareQuery());
        QCOMPARE(reports.types(), (QList<int>{PkgDownloader::Start, PkgDownloader::Error}));
        QCOMPARE(reports.all.first().value, announced < 0 ? m_packageBytes.size() : announced);
        QCOMPARE(reports.last().info, QStringLiteral("Download error and failed to get package"));
        QCOMPARE(filesIn(storeDir()), QStringList{name});
        QCOMPARE(test::readFile(storeDir() + name), QByteArray("stale"));
        QCOMPARE(log.firstCritical(), critical);
    }

    // The disk fills up while the package is written (here the file size limit): the pass
    // ends with the download error, and neither the package nor a piece of it is left.
    void diskFullLeavesNoFile()
    {
        QVERIFY(m_cloud->configure(firmwareOffer()));
        PkgDownloader downloader;
        Reports reports(downloader);
        {
            test::FileSizeLimit limit(8192);
            QVERIFY(limit.active());
            runPass(downloader, reports, firmwareQuery());
        }
        QCOMPARE(reports.types(), (QList<int>{PkgDownloader::Start, PkgDownloader::Error}));
        QCOMPARE(reports.last().info, QStringLiteral("Download error and failed to get package"));
        QCOMPARE(filesIn(storeDir()), QStringList());

        // With room again the next pass stores it.
        Reports again(downloader);
        runPass(downloader, again, firmwareQuery());
        QCOMPARE(again.last().type, int(PkgDownloader::Finished));
        QCOMPARE(test::readFile(storeDir() + m_package.fileName()), m_packageBytes);
    }

    void queryFault_data()
    {
        QTest::addColumn<QStringList>("cloudArguments");
        QTest::addColumn<QString>("critical");

        QTest::newRow("no answer") << QStringList{"--fault", "query-silent"} << QString();
        QTest::newRow("404") << QStringList{"--fault", "query-404"} << QString();
        QTest::newRow("invalid json") << QStringList{"--fault", "query-invalid-json"}
                                      << QString("The response is an invalid json");
        QTest::newRow("code as text")
            << QStringList{"--query-reply", R"({"errorcode":"200","packages":[]})"} << QString();
        QTest::newRow("two packages")
            << QStringList{"--query-reply", R"({"errorcode":200,"packages":[{},{}]})"}
            << QString("response json error in key word: packages");
        QTest::newRow("packages as object")
            << QStringList{"--query-reply", R"({"errorcode":200,"packages":{}})"}
            << QString("response json error in key word: packages");
        QTest::newRow("other platform")
            << QStringList{"--offer", "platform=SSC336Q"} << QString("Firmware info error");
        QTest::newRow("test build for release")
            << QStringList{"--offer", "status=test"} << QString("Firmware info error");
        QTest::newRow("slash in version")
            << QStringList{"--offer", "version=1.2/../../x"} << QString("Firmware info error");
        QTest::newRow("slash in status")
            << QStringList{"--query-reply", kSlashInStatus} << QString("Firmware info error");
    }

    void queryFault()
    {
        QFETCH(QStringList, cloudArguments);
        QFETCH(QString, critical);
        QVERIFY(m_cloud->configure(firmwareOffer() + cloudArguments));
        PkgDownloader downloader;
        Reports reports(downloader);
        test::LogCapture log;
        runPass(downloader, reports, firmwareQuery());
        QCOMPARE(reports.types(), QList<int>{PkgDownloader::Error});
        QCOMPARE(reports.last().info, QStringLiteral("Failed to get package info!"));
        QCOMPARE(log.firstCritical(), critical);
        QTRY_COMPARE(m_cloud->requests().size(), 1);
        QCOMPARE(filesIn(storeDir()), QStringList());
    }

    void queryWithoutUrl()
    {
        GlobalParams::get().fw_query_url.clear();
        PkgDownloader downloader;
        Reports reports(downloader);
        test::LogCapture log;
        runPass(downloader, reports, firmwareQuery());
        QCOMPARE(reports.types(), QList<int>{PkgDownloader::Error});
        QCOMPARE(reports.last().info, QStringLiteral("Failed to get package info!"));
        QCOMPARE(log.firstCritical(),
                 QStringLiteral("Cloud server url is not provided in config file"));
    }

    void invalidFirmwareIsNotStored_data()
    {
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<bool>("corrupt");
        QTest::addColumn<QString>("message");
        QTest::newRow("fails verification")
            << QByteArray("SSC339G") << true << "Firmware verify failed";
        QTest::newRow("no updater to reduce to")
            << QByteArray("Hi3516DV300") << false << "Generate ugsys failed";
    }

    void invalidFirmwareIsNotStored()
    {
        QFETCH(QByteArray, platform);
        QFETCH(bool, corrupt);
        QFETCH(QString, message);
        TestPackage package = firmware(platform, corrupt);
        QByteArray bytes = package.build();
        if (corrupt)
            bytes[bytes.size() - 10] = char(bytes[bytes.size() - 10] ^ 0x55);
        QTemporaryDir served;
        const QString path = served.filePath(package.fileName());
        QVERIFY(test::writeFile(path, bytes));
        // The cloud's size and MD5 describe the bytes served: only the package checks can object.
        QVERIFY(m_cloud->configure({"--package", path, "--offer", "version=" + package.version,
                                    "--offer", "status=release"}));
        PkgDownloader downloader;
        Reports reports(downloader);
        runPass(downloader, reports, firmwareQuery(platform));
        QCOMPARE(reports.types(), (QList<int>{PkgDownloader::Start, PkgDownloader::Error}));
        QCOMPARE(reports.last().info, message);
        QCOMPARE(filesIn(storeDir()), QStringList());
    }

    void fileNameIsOneSafeComponent()
    {
        QJsonObject query = installerQuery();
        query.insert("product", "../../etc/x y");
        QVERIFY(m_cloud->configure(
            {"--package", m_installerPath, "--offer", "version=..", "--offer", "status=release"}));
        PkgDownloader downloader;
        Reports reports(downloader);
        runPass(downloader, reports, query);
        const QString name = QStringLiteral(".._.._etc_x_y_XB_E_Win_x64____release.deb");
        QCOMPARE(reports.all.first().info, name);
        QCOMPARE(reports.last().type, int(PkgDownloader::Finished));
        QCOMPARE(filesIn(storeDir()), QStringList{name});
    }

    void stopsPromptlyWhileDownloading()
    {
        // Far more than the pass could receive before the test ends: 1000 bytes every 100 ms.
        QVERIFY(m_cloud->configure(firmwareOffer()
                                   + QStringList{"--fault", "download-slow", "--chunk-size", "1000",
                                                 "--delay-ms", "100"}));
        PkgDownloader downloader;
        Reports reports(downloader);
        downloader.pkgQueryInfo = firmwareQuery();
        downloader.pkgSaveDir = storeDir();
        downloader.start();
        QTRY_VERIFY_WITH_TIMEOUT(reports.progressSum() > 0, kPassEndMs);
        QElapsedTimer clock;
        clock.start();
        downloader.quit();
        QVERIFY(downloader.wait(kPassEndMs));
        // Well before the 1500 ms silence guard could have ended it.
        QVERIFY(clock.elapsed() < test::kTestDownloadSilenceMs);
        QTRY_VERIFY(reports.ended());
        QCOMPARE(reports.types(), (QList<int>{PkgDownloader::Start, PkgDownloader::Error}));
        QCOMPARE(filesIn(storeDir()), QStringList());

        // A stopped downloader starts again as new.
        QVERIFY(m_cloud->configure(firmwareOffer()));
        Reports again(downloader);
        runPass(downloader, again, firmwareQuery());
        QCOMPARE(again.last().type, int(PkgDownloader::Finished));
    }

    // The owner stops the pass once the package has arrived, before its verification: the
    // verification stops too, nothing is stored, and the pass ends with one error report.
    void stopsDuringTheVerification()
    {
        QVERIFY(m_cloud->configure(firmwareOffer()));
        PkgDownloader downloader;
        Reports reports(downloader);
        test::LogCapture log;
        quitWhenLogged(log, downloader, "downloadFirmware successfully");
        runPass(downloader, reports, firmwareQuery());
        QCOMPARE(reports.types(), (QList<int>{PkgDownloader::Start, PkgDownloader::Error}));
        QCOMPARE(reports.last().info, QStringLiteral("Firmware verify failed"));
        QVERIFY(
            log.messages(QtCriticalMsg)
                .contains(QStringLiteral(
                    "bool vexa::pc::FirmwarePackage::verifyFirmware() Verification cancelled")));
        QCOMPARE(filesIn(storeDir()), QStringList());
    }

    // Stopped as the stored copy is about to be read for its MD5: that reading stops too, the
    // pass ends with an error, and the stored copy stays as it is.
    void stopsDuringTheLocalCheck()
    {
        QVERIFY(m_cloud->configure(firmwareOffer()));
        const QString name = m_package.fileName();
        QVERIFY(test::writeFile(storeDir() + name, m_packageBytes));
        PkgDownloader downloader;
        Reports reports(downloader);
        test::LogCapture log;
        quitWhenLogged(log, downloader, "queryLatestFwInfo successfully");
        runPass(downloader, reports, firmwareQuery());
        QCOMPARE(reports.types(), (QList<int>{PkgDownloader::Start, PkgDownloader::Error}));
        QCOMPARE(filesIn(storeDir()), QStringList{name});
        QCOMPARE(test::readFile(storeDir() + name), m_packageBytes);
    }

    void stopsPromptlyWhileQuerying()
    {
        QVERIFY(m_cloud->configure({"--fault", "query-silent"}));
        auto downloader = std::make_unique<PkgDownloader>();
        downloader->pkgQueryInfo = firmwareQuery();
        downloader->pkgSaveDir = storeDir();
        downloader->start();
        QTRY_COMPARE(m_cloud->requests().size(), 1);
        QElapsedTimer clock;
        clock.start();
        // The owner's shut-down: the destructor stops the pass and waits for it.
        downloader.reset();
        QVERIFY(clock.elapsed() < test::kTestDownloadSilenceMs);
    }

    void getPkgVer()
    {
        QVERIFY(m_cloud->configure(firmwareOffer()));
        PkgDownloader downloader;
        QCOMPARE(downloader.getPkgVer(firmwareQuery()), m_package.version);
        QCOMPARE(downloader.getPkgName(), QStringLiteral("____"));
        QVERIFY(downloader.pkgQueryInfo.isEmpty());
        QVERIFY(m_cloud->configure({"--offer", "branch=XB_X"}));
        test::LogCapture log;
        QCOMPARE(downloader.getPkgVer(firmwareQuery()), QString());
        QCOMPARE(downloader.pkgQueryInfo, firmwareQuery());
    }

private:
    // The owner stops the pass as soon as the downloader logs `line`, on the downloader's
    // thread: the step after that line meets the stop.
    static void quitWhenLogged(test::LogCapture& log, PkgDownloader& downloader, const char* line)
    {
        log.onMessage([&downloader, line](QtMsgType, const QString& message) {
            if (message == QLatin1String(line))
                downloader.quit();
        });
    }

    QStringList firmwareOffer() const
    {
        return {"--package", m_packagePath,   "--offer", "version=" + m_package.version,
                "--offer",   "status=release"};
    }

    QString storeDir() const { return m_store->path() + QLatin1Char('/'); }

    // One pass, until its last report has arrived.
    void runPass(PkgDownloader& downloader, Reports& reports, const QJsonObject& query)
    {
        downloader.pkgQueryInfo = query;
        downloader.pkgSaveDir = storeDir();
        downloader.start();
        QVERIFY(downloader.wait(kPassEndMs));
        QTRY_VERIFY(reports.ended());
    }

    std::unique_ptr<FakeCloud> m_cloud;
    QTemporaryDir m_served;
    TestPackage m_package;
    QByteArray m_packageBytes;
    QString m_packagePath;
    QByteArray m_installerBytes;
    QString m_installerPath;
    std::unique_ptr<QTemporaryDir> m_store;
};

QTEST_GUILESS_MAIN(TestPkgDownloader)
#include "tst_pkgdownloader.moc"

// "/download" of the local HTTP service, fetched with curl from a camera's pool address.
#include "tests/httpserver/ServiceRig.h"
#include "tests/package/LogCapture.h"
#include "tests/support/TestSupport.h"

#include "httpserver/VerifiedPackages.h"
#include "package/FirmwarePackage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace vexa::pc;
using namespace vexa::pc::test;

namespace {

const QString kVersion = QStringLiteral("1.0.0.9");

struct Download
{
    bool ran = false;
    QByteArray head;  // status line and headers, lower-case names
    QByteArray body;

    QByteArray header(const QByteArray& name) const
    {
        for (const QByteArray& line : head.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith(name + ':'))
                return trimmed.mid(name.size() + 1).trimmed();
        }
        return QByteArray();
    }
};

QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

}  // namespace

class TestHttpServiceDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void buildFallback_data();
    void buildFallback();
    void twinIsWrittenAndSent();
    void invalidTwinIsWrittenAgain();
    void invalidPackageIsNotServed_data();
    void invalidPackageIsNotServed();
    void twinThatCannotBeWritten();
    void namesOutsideTheStore_data();
    void namesOutsideTheStore();
    void nonAsciiMessageLength();
    void packageVerifiedOncePerChange();
    void largePackageArrivesWhole_data();
    void largePackageArrivesWhole();
    void pipelinedDownloadsGetOneWholeAnswer();
    void otherCamerasAreAnsweredWhileAPackageIsChecked();

private:
    Download fetch(const QString& query);

    std::unique_ptr<ServiceThread> m_service;
    std::unique_ptr<QTemporaryDir> m_scratch;
};

void TestHttpServiceDownload::initTestCase()
{
    setUpServiceEnvironment();
    m_service = std::make_unique<ServiceThread>(freePort());
    QVERIFY(m_service->waitListening());
    m_scratch = std::make_unique<QTemporaryDir>();
}

void TestHttpServiceDownload::init()
{
    Store::clear();
}

void TestHttpServiceDownload::cleanupTestCase()
{
    m_service.reset();
}

Download TestHttpServiceDownload::fetch(const QString& query)
{
    const QString headPath = m_scratch->filePath(QStringLiteral("head"));
    const QString bodyPath = m_scratch->filePath(QStringLiteral("body"));
    QFile::remove(headPath);
    QFile::remove(bodyPath);
    const QString url =
        QStringLiteral("http://127.0.0.1:%1/download?%2").arg(m_service->port()).arg(query);
    const ToolRun run = runTool(QStringLiteral("curl"), {"-s", "--interface", kCameraAddress, "-D",
                                                         headPath, "-o", bodyPath, url});
    Download out;
    out.ran = run.finished && run.exitCode == 0;
    out.head = readFile(headPath);
    out.body = readFile(bodyPath);
    return out;
}

void TestHttpServiceDownload::buildFallback_data()
{
    QTest::addColumn<QStringList>("stored");  // build statuses in the store
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("served");  // status served; empty: the missing-package text

    QTest::newRow("release asked, release there") << QStringList{"release"} << "release"
                                                  << "release";
    QTest::newRow("test asked, only release") << QStringList{"release"} << "test"
                                              << "release";
    QTest::newRow("debug asked, release wins") << QStringList{"release", "test", "debug"} << "debug"
                                               << "release";
    QTest::newRow("release asked, only test") << QStringList{"test"} << "release"
                                              << "";
    QTest::newRow("test asked, only test") << QStringList{"test"} << "test"
                                           << "test";
    QTest::newRow("debug asked, only test") << QStringList{"test"} << "debug"
                                            << "test";
    QTest::newRow("other status asked, only test") << QStringList{"test"} << "beta"
                                                   << "test";
    QTest::newRow("debug asked, only debug") << QStringList{"debug"} << "debug"
                                             << "debug";
    QTest::newRow("test asked, only debug") << QStringList{"debug"} << "test"
                                            << "";
    QTest::newRow("nothing stored") << QStringList{} << "release"
                                    << "";
}

void TestHttpServiceDownload::buildFallback()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, wanted);
    QFETCH(QString, served);
    QHash<QString, QByteArray> packages;
    for (const QString& status : stored) {
        packages[status] = Store::package(kVersion, status.toLatin1());
        QVERIFY(!Store::put(Store::nameOf(kVersion, status), packages[status]).isEmpty());
    }

    const Download got =
        fetch(QStringLiteral(
                  "cmd=1&product=Kalven_vuro_2P&branch=XB_E&platform=SSC339G&version=%1&status=%2")
                  .arg(kVersion, wanted));

    QVERIFY(got.ran);
    QVERIFY(got.head.startsWith("HTTP/1.1 200"));
    QCOMPARE(got.header("content-type"), QByteArray("application/octet-stream"));
    QCOMPARE(got.header("content-length"), QByteArray::number(got.body.size()));
    if (served.isEmpty()) {
        // The last candidate looked at is the debug build.
        QCOMPARE(QString::fromUtf8(got.body),
                 "There is no corresponding firmware in local: " + Store::directory() + "/"
                     + Store::nameOf(kVersion, "debug"));
    } else {
        QCOMPARE(md5Of(got.body), md5Of(packages[served]));
        QCOMPARE(got.body.size(), packages[served].size());
    }
}

void TestHttpServiceDownload::twinIsWrittenAndSent()
{
    const QString name = Store::nameOf(kVersion, "release");
    Store::put(name, Store::package(kVersion));
    QVERIFY(!Store::exists("Ugsys_" + name));

    const Download got = fetch(
        "cmd=2&product=Kalven_vuro_2P&branch=XB_E&platform=SSC339G&version=1.0.0.9&status=release");

    QVERIFY(got.ran);
    QVERIFY(Store::exists("Ugsys_" + name));
    QCOMPARE(got.body, Store::read("Ugsys_" + name));
    FirmwarePackage twin(Store::directory() + "/Ugsys_" + name, FirmwarePackage::PkgTypeUgsys);
    QVERIFY(twin.verifyFirmware());
    QVERIFY(got.body.size() < Store::read(name).size());
}

void TestHttpServiceDownload::invalidTwinIsWrittenAgain()
{
    const QString name = Store::nameOf(kVersion, "release");
    Store::put(name, Store::package(kVersion));
    Store::put("Ugsys_" + name, "left over from an interrupted write");

    const Download got = fetch(
        "cmd=2&product=Kalven_vuro_2P&branch=XB_E&platform=SSC339G&version=1.0.0.9&status=release");

    QVERIFY(got.ran);
    FirmwarePackage twin(Store::directory() + "/Ugsys_" + name, FirmwarePackage::PkgTypeUgsys);
    QVERIFY(twin.verifyFirmware());
    QCOMPARE(got.body, Store::read("Ugsys_" + name));
}

void TestHttpServiceDownload::invalidPackageIsNotServed_data()
{
    QTest::addColumn<int>("cmd");
    QTest::newRow("package") << 1;
    QTest::newRow("twin") << 2;
}

void TestHttpServiceDownload::invalidPackageIsNotServed()
{
    QFETCH(int, cmd);
    const QString name = Store::nameOf(kVersion, "release");
    QByteArray damaged = Store::package(kVersion);
    damaged[damaged.size() - 7] = char(damaged[damaged.size() - 7] ^ 0x40);
    const QString path = Store::put(name, damaged);

    const Download got = fetch(QStringLiteral("cmd=%1&product=Kalven_vuro_2P&branch=XB_E&platform="
                                              "SSC339G&version=1.0.0.9&status=release")
                                   .arg(cmd));

    QVERIFY(got.ran);
    QCOMPARE(QString::fromUtf8(got.body), "Local firmware is invalid: " + path);
    QVERIFY(!Store::exists("Ugsys_" + name));
}

void TestHttpServiceDownload::twinThatCannotBeWritten()
{
    const QString name = Store::nameOf(kVersion, "release");
    Store::put(name, Store::package(kVersion));
    // A folder in the twin's place: the twin can be neither read nor written.
    QVERIFY(QDir().mkpath(Store::directory() + "/Ugsys_" + name));

    const Download got = fetch(
        "cmd=2&product=Kalven_vuro_2P&branch=XB_E&platform=SSC339G&version=1.0.0.9&status=release");

    QVERIFY(got.ran);
    QCOMPARE(QString::fromUtf8(got.body),
             "Generate firmware failed: " + Store::directory() + "/Ugsys_" + name);
}

void TestHttpServiceDownload::namesOutsideTheStore_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("named");  // the file name the reply reports

    // A control character of the request goes back as %XX, never raw.
    QTest::newRow("slash in product")
        << "product=..%2F..%2Fconfig%2Fkalven_macos.ini%00&branch=XB_E&platform=SSC339G&version=1."
           "0.0.9&status=release"
        << QString("../../config/kalven_macos.ini%00_XB_E_SSC339G_1.0.0.9_release.bin");
    QTest::newRow("line breaks in branch")
        << "product=Kalven_vuro_2P&branch=XB%0D%0AX-Injected:%201%0A&platform=SSC339G&version=1.0."
           "0.9&status=release"
        << "Kalven_vuro_2P_XB%0D%0AX-Injected: 1%0A_SSC339G_1.0.0.9_release.bin";
    QTest::newRow("dots for a version")
        << "product=Kalven_vuro_2P&branch=XB_E&platform=SSC339G&version=..&status=release"
        << "Kalven_vuro_2P_XB_E_SSC339G_.._release.bin";
    QTest::newRow("slash in status")
        << "product=Kalven_vuro_2P&branch=XB_E&platform=SSC339G&version=1.0.0.9&status=release%2F"
        << "Kalven_vuro_2P_XB_E_SSC339G_1.0.0.9_release/.bin";
}

void TestHttpServiceDownload::namesOutsideTheStore()
{
    QFETCH(QString, query);
    QFETCH(QString, named);
    // Files the request could reach if its values were taken as paths.
    Store::put(Store::nameOf(kVersion, "release"), Store::package(kVersion));
    QVERIFY(!Store::put("Kalven_vuro_2P_XB_E_SSC339G_.._release.bin", "not a package").isEmpty());

    const Download got = fetch("cmd=1&" + query);

    QVERIFY(got.ran);
    QCOMPARE(got.body,
             ("There is no corresponding firmware in local: " + Store::directory() + "/" + named)
                 .toUtf8());
    QVERIFY(!got.body.contains('\0') && !got.body.contains('\r') && !got.body.contains('\n'));
}

void TestHttpServiceDownload::nonAsciiMessageLength()
{
    const Download got = fetch("cmd=1&product=Kamera_%C3%BC%E2%82%AC&branch=XB_E&platform=SSC339G&"
                               "version=1.0.0.9&status=release");

    QVERIFY(got.ran);
    const QString expected = "There is no corresponding firmware in local: " + Store::directory()
                             + QString::fromUtf8("/Kamera_ü€_XB_E_SSC339G_1.0.0.9_release.bin");
    QCOMPARE(QString::fromUtf8(got.body), expected);
    QCOMPARE(got.header("content-length"), QByteArray::number(expected.toUtf8().size()));
    QVERIFY(expected.toUtf8().size() > expected.size());
}

// A camera fetching the same package again costs no second verification; a package changed
// in place is verified afresh, and a damaged one is no longer served.
void TestHttpServiceDownload::packageVerifiedOncePerChange()
{
    const QString name = Store::nameOf(kVersion, "release");
    const QByteArray package = Store::package(kVersion);
    Store::put(name, package);
    const QString query =
        "cmd=1&product=Kalven_vuro_2P&branch=XB_E&platform=SSC339G&version=1.0.0.9&status=release";
    const int before = VerifiedPackages::verificationsRun();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(fetch(query).body, package);
    QCOMPARE(VerifiedPackages::verificationsRun(), before + 1);

    QByteArray damaged = package;
    damaged[damaged.size() - 7] = char(damaged[damaged.size() - 7] ^ 0x40);
    Store::put(name, damaged);
    QCOMPARE(QString::fromUtf8(fetch(query).body),
             "Local firmware is invalid: " + Store::directory() + "/" + name);
    QCOMPARE(VerifiedPackages::verificationsRun(), before + 2);
}

void TestHttpServiceDownload::largePackageArrivesWhole_data()
{
    QTest::addColumn<int>("cmd");
    QTest::newRow("package") << 1;
    QTest::newRow("twin") << 2;
}

// Many chunks of the stream, for the package and for its twin.
void TestHttpServiceDownload::largePackageArrivesWhole()
{
    QFETCH(int, cmd);
    const QString name = Store::nameOf(kVersion, "release");
    Store::put(name, Store::package(kVersion, "release", 3 * 1024 * 1024 + 17));
    const Download got = fetch(QStringLiteral("cmd=%1&product=Kalven_vuro_2P&branch=XB_E&platform="
                                              "SSC339G&version=1.0.0.9&status=release")
                                   .arg(cmd));
    QVERIFY(got.ran);
    const QByteArray expected = Store::read(cmd == 2 ? "Ugsys_" + name : name);
    QVERIFY(expected.size() > 3 * 1024 * 1024);
    QCOMPARE(got.header("content-length"), QByteArray::number(expected.size()));
    QCOMPARE(md5Of(got.body), md5Of(expected));
}

// A camera that sends three downloads in one write gets the first whole, and nothing after it:
// the answer says "connection: close", and the requests behind it are dropped with the
// connection.
void TestHttpServiceDownload::pipelinedDownloadsGetOneWholeAnswer()
{
    const QString name = Store::nameOf(kVersion, "release");
    const QByteArray package = Store::package(kVersion, "release", 200 * 1024);
    Store::put(name, package);
    const QByteArray request =
        "GET /download?cmd=1&product=Kalven_vuro_2P&branch=XB_E&platform=SSC339G&version="
        + kVersion.toLatin1() + "&status=release HTTP/1.1\r\nHost: camera\r\n\r\n";
    CameraPeer peer(m_service->port());
    const QJsonObject answer = peer.sendRaw(request + request + request);
    const QByteArray reply =
        QByteArray::fromHex(answer.value(QStringLiteral("reply")).toString().toLatin1());
    QVERIFY(answer.value(QStringLiteral("closed")).toBool());
    const int headEnd = reply.indexOf("\r\n\r\n");
    QVERIFY(headEnd > 0);
    Download got;
    got.head = reply.left(headEnd);
    got.body = reply.mid(headEnd + 4);
    QVERIFY2(got.head.startsWith("HTTP/1.1 200 OK\r\n"), got.head.constData());
    QCOMPARE(got.header("connection"), QByteArray("close"));
    QCOMPARE(got.header("content-length"), QByteArray::number(package.size()));
    QCOMPARE(got.body.size(), package.size());
    QCOMPARE(md5Of(got.body), md5Of(package));
}

// A package checked for the first time is read whole; the service goes on answering other
// cameras meanwhile. The check is held at its start until another camera has had its answer.
void TestHttpServiceDownload::otherCamerasAreAnsweredWhileAPackageIsChecked()
{
    const QString name = Store::nameOf(kVersion, "release");
    const QByteArray package = Store::package(kVersion, "release", 100 * 1024);
    const QString path = Store::put(name, package);
    std::atomic<bool> checking{false};
    std::atomic<bool> answered{false};
    std::atomic<bool> gaveUp{false};  // the hold ended without the other camera's answer
    LogCapture log;
    log.onMessage([&](QtMsgType type, const QString& message) {
        // The verification names the package as it begins.
        if (type != QtDebugMsg
            || !message.startsWith(
                QLatin1String("bool vexa::pc::FirmwarePackage::verifyFirmware()"))
            || !message.endsWith(path) || checking.exchange(true))
            return;
        QElapsedTimer held;
        held.start();
        while (!answered && held.elapsed() < 20000)
            QThread::msleep(5);
        gaveUp = !answered;
    });
    QProcess curl;
    curl.start(
        QStringLiteral("curl"),
        {"-s", "--interface", kCameraAddress, "-o", m_scratch->filePath(QStringLiteral("held")),
         QStringLiteral("http://127.0.0.1:%1/"
                        "download?cmd=1&product=Kalven_vuro_2P&branch=XB_E&platform=SSC339G"
                        "&version=%2&status=release")
             .arg(m_service->port())
             .arg(kVersion)});
    QTRY_VERIFY_WITH_TIMEOUT(checking, 30000);
    CameraPeer other(m_service->port());
    const QJsonObject answer = other.get(QStringLiteral("/common?cmd=1"));
    answered = true;
    QCOMPARE(answer.value(QStringLiteral("status")).toInt(), 200);
    QVERIFY(!gaveUp);
    QVERIFY(QTest::qWaitFor([&] { return curl.state() == QProcess::NotRunning; }, 30000));
    QCOMPARE(readFile(m_scratch->filePath(QStringLiteral("held"))), package);
}

QTEST_GUILESS_MAIN(TestHttpServiceDownload)
#include "tst_httpservicedownload.moc"

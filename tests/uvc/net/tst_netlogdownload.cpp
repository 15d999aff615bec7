// A network camera's log archive: its file name, and that only a complete 200 answer leaves a
// file in the log folder, against the stub camera on loopback.
#include "tests/support/TestSupport.h"
#include "tests/uvc/NetCameraFixture.h"
#include "uvc/net/NetLogDownload.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

using namespace vexa::pc;
using test::NetCameraFixture;

namespace {

const QString kLogPath = QStringLiteral("/download_log");
const QString kUuidName = QStringLiteral("000102030405060708090A0B0C0D0E0F1011121314151617.tar.gz");

QString timePrefix(const QDateTime& at)
{
    return at.toString(QStringLiteral("yyyyMMdd_hhmmss_"));
}

}  // namespace

class TestNetLogDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void fileName_data();
    void fileName();
    void storedArchive_data();
    void storedArchive();
    void failedDownloadLeavesNothing_data();
    void failedDownloadLeavesNothing();
    void flowingDownloadHasNoTotalLimit();
    void olderArchiveReplacedOnlyByComplete();

private:
    QStringList logFiles() const;
    QByteArray contentOf(const QString& name) const;

    std::unique_ptr<NetCameraFixture> m_net;
    std::unique_ptr<UvcDevice> m_camera;
    QDir m_logDir;
};

void TestNetLogDownload::initTestCase()
{
    m_logDir.setPath(test::useTemporaryDataFolder() + QStringLiteral("/log"));
    m_net = std::make_unique<NetCameraFixture>();
    QVERIFY2(m_net->port != 0, m_net->stub.errorOutput().constData());
}

void TestNetLogDownload::cleanupTestCase()
{
    m_camera.reset();
    m_net.reset();
    m_logDir.removeRecursively();
}

void TestNetLogDownload::init()
{
    NetControlTimings::set(NetCameraFixture::shortTimings());
    QVERIFY(m_logDir.removeRecursively());
    QVERIFY(m_logDir.mkpath(m_logDir.path()));
    m_camera = m_net->makeCamera();
}

QStringList TestNetLogDownload::logFiles() const
{
    return m_logDir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray TestNetLogDownload::contentOf(const QString& name) const
{
    return test::readFile(m_logDir.filePath(name));
}

void TestNetLogDownload::fileName_data()
{
    QTest::addColumn<bool>("hasHeader");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("name");

    const QString at = QStringLiteral("20240506_070809_");
    QTest::newRow("no header: the id") << false << QByteArray() << at + kUuidName;
    QTest::newRow("camera's name")
        << true << QByteArray("log_0506.tar.gz") << at + "log_0506.tar.gz";
    QTest::newRow("empty name: the time alone") << true << QByteArray() << at;
    QTest::newRow("path up and out") << true << QByteArray("../../etc/passwd") << at + "passwd";
    QTest::newRow("folder only") << true << QByteArray("logs/") << at;
    QTest::newRow("parent folder") << true << QByteArray("a/..") << at + "__";
    QTest::newRow("backslash and blank") << true << QByteArray("a\\b c.tgz") << at + "a_b_c.tgz";
    QTest::newRow("long name cut")
        << true << QByteArray(100, 'n') << at + QString(64, QLatin1Char('n'));
}

void TestNetLogDownload::fileName()
{
    QFETCH(bool, hasHeader);
    QFETCH(QByteArray, header);
    QFETCH(QString, name);

    qhttp::THeaderHash headers{{"content-length", "7"}};
    if (hasHeader)
        headers.insert("file-name", header);
    const QDateTime at(QDate(2024, 5, 6), QTime(7, 8, 9));
    QByteArray uuid;
    for (char b = 0; b < 0x18; ++b)
        uuid.append(b);
    QCOMPARE(NetLogDownload::fileNameFor(headers, uuid, at), name);
}

void TestNetLogDownload::storedArchive_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("suffix");

    const auto named = [](const char* value) {
        return NetCameraFixture::headerOption("File-Name", QByteArray(value));
    };
    QTest::newRow("camera's name") << QStringList{named("Kalven-Log.tar.gz")}
                                   << "kalven-log.tar.gz";  // header values arrive lower-cased
    QTest::newRow("name with a path") << QStringList{named("/tmp/../x/a.tgz")} << "a.tgz";
    QTest::newRow("empty name") << QStringList{named("")} << "";
    QTest::newRow("no name") << QStringList() << kUuidName;
    QTest::newRow("ends with the connection")
        << QStringList{QStringLiteral("nolength")} << kUuidName;
}

void TestNetLogDownload::storedArchive()
{
    QFETCH(QStringList, options);
    QFETCH(QString, suffix);

    const QByteArray body = test::patternBytes(300 * 1024, 3);
    m_net->answer(kLogPath, 200, body, options);
    const QString before = timePrefix(QDateTime::currentDateTime());
    QCOMPARE(m_camera->getDevLogFile(), 0);
    const QString after = timePrefix(QDateTime::currentDateTime());

    const QStringList files = logFiles();
    QCOMPARE(files.size(), 1);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d{8}_\\d{6}_)(.*)$")).match(files[0]);
    QVERIFY2(m.hasMatch(), qPrintable(files[0]));
    QVERIFY(m.captured(1) >= before && m.captured(1) <= after);
    QCOMPARE(m.captured(2), suffix);
    QCOMPARE(contentOf(files[0]), body);
}

void TestNetLogDownload::failedDownloadLeavesNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("answered");

    QTest::newRow("not found") << 404 << QStringList() << true;
    QTest::newRow("cut short") << 200 << QStringList{QStringLiteral("truncate")} << true;
    QTest::newRow("silent after half") << 200 << QStringList{QStringLiteral("stall")} << false;
    QTest::newRow("never answers") << 200 << QStringList{QStringLiteral("silent")} << false;
}

void TestNetLogDownload::failedDownloadLeavesNothing()
{
    QFETCH(int, status);
    QFETCH(QStringList, options);
    QFETCH(bool, answered);

    m_net->answer(kLogPath, status, test::patternBytes(100 * 1024, 5), options);
    if (answered)
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("^Log download failed")));
    QCOMPARE(m_camera->getDevLogFile(), -1);
    QCOMPARE(logFiles(), QStringList());
}

// Only silence ends a download: one that keeps flowing may outlast the exchange limit.
void TestNetLogDownload::flowingDownloadHasNoTotalLimit()
{
    const NetControlTimings::Values t = NetControlTimings::current();
    const int pieces = 10;
    const int pauseMs = t.guardMs / 5;
    QVERIFY(pieces * pauseMs > t.exchangeLimitMs);
    const QByteArray body = test::patternBytes(50 * 1024, 9);
    m_net->answer(kLogPath, 200, body, {QStringLiteral("trickle=%1,%2").arg(pieces).arg(pauseMs)});
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(m_camera->getDevLogFile(), 0);
    QVERIFY(clock.elapsed() > t.exchangeLimitMs);
    const QStringList files = logFiles();
    QCOMPARE(files.size(), 1);
    QCOMPARE(contentOf(files[0]), body);
}

// An archive of the same name is replaced by a complete download only.
void TestNetLogDownload::olderArchiveReplacedOnlyByComplete()
{
    const auto named = NetCameraFixture::headerOption("file-name", "camera.tgz");
    // Names for every second the two downloads may take on a loaded machine.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList names;
    for (int s = 0; s < 60; ++s) {
        names << timePrefix(now.addSecs(s)) + QStringLiteral("camera.tgz");
        QVERIFY(test::writeFile(m_logDir.filePath(names.last()), "old"));
    }

    m_net->answer(kLogPath, 200, "new archive", {named, QStringLiteral("truncate")});
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Log download failed")));
    QCOMPARE(m_camera->getDevLogFile(), -1);
    QCOMPARE(logFiles(), names);
    for (const QString& name : names)
        QCOMPARE(contentOf(name), QByteArray("old"));

    m_net->answer(kLogPath, 200, "new archive", {named});
    QCOMPARE(m_camera->getDevLogFile(), 0);
    QCOMPARE(logFiles(), names);
    int replaced = 0;
    for (const QString& name : names)
        replaced += contentOf(name) == "new archive" ? 1 : 0;
    QCOMPARE(replaced, 1);
}

QTEST_GUILESS_MAIN(TestNetLogDownload)
#include "tst_netlogdownload.moc"

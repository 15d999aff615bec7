#include "logging/DualFileLogger.h"
#include "logging/FileLogger.h"
#include "tests/logging/StderrCapture.h"
#include "tests/support/TestSupport.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using vexa::pc::DualFileLogger;
using vexa::pc::FileLogger;
using vexa::pc::test::readFile;
using vexa::pc::test::writeFile;

namespace {

// Runs `work` on a thread of its own; a logger that deadlocks on itself would never end.
bool finishesInTime(const std::function<void()>& work)
{
    QThread* thread = QThread::create(work);
    thread->start();
    if (!thread->wait(10000)) {
        // The logger is stuck on its own lock, and so would be every report of this failure
        // that goes through the message handler.
        std::fputs("FAIL: the logger deadlocked\n", stdout);
        std::fflush(stdout);
        std::_Exit(1);
    }
    delete thread;
    return true;
}

// Lets writer threads wait until the log has rotated a number of times. A writer left waiting
// longer than the test can last goes on, and the count of rotations then tells.
class RotationGate
{
public:
    void waitFor(int rotations)
    {
        QMutexLocker locker(&m_mutex);
        const QDeadlineTimer deadline(30000);
        while (m_rotations < rotations && !deadline.hasExpired())
            m_changed.wait(&m_mutex, deadline);
    }

    void reached(int rotations)
    {
        QMutexLocker locker(&m_mutex);
        if (rotations == m_rotations)
            return;
        m_rotations = rotations;
        m_changed.wakeAll();
    }

private:
    QMutex m_mutex;
    QWaitCondition m_changed;
    int m_rotations = 0;
};

}  // namespace

class TestFileLogger : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A logging configuration in m_dir/<folder>/logging_vistrel.ini, positioned on its group.
    std::unique_ptr<QSettings> config(const QVariantMap& values,
                                      const QString& folder = QStringLiteral("config"))
    {
        QDir().mkpath(m_dir.filePath(folder));
        auto settings = std::make_unique<QSettings>(
            m_dir.filePath(folder + QStringLiteral("/logging_vistrel.ini")), QSettings::IniFormat);
        settings->beginGroup(QStringLiteral("logging"));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings->setValue(it.key(), it.value());
        settings->sync();
        return settings;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void relativeNameIsTakenAgainstTheConfigFolder()
    {
        auto settings = config({{"filename", "log/app.log"}, {"msg_format", "{type} {msg}"}},
                               QStringLiteral("x/config"));
        FileLogger logger(settings.get(), 0);
        const QString expected = m_dir.filePath(QStringLiteral("x/config/log/app.log"));
        QCOMPARE(logger.fileName(), expected);
        logger.log(QtInfoMsg, QStringLiteral("hello"));  // info is flushed at once
        QCOMPARE(readFile(expected), QByteArray("I hello\n"));
    }

    void defaultsOfTheConfiguration()
    {
        auto settings = config({{"filename", m_dir.filePath(QStringLiteral("defaults.log"))}});
        FileLogger logger(settings.get(), 0);
        logger.log(QtCriticalMsg, QStringLiteral("x"));
        const QString line = QString::fromLocal8Bit(readFile(logger.fileName()));
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} C x\n$"))
                     .match(line)
                     .hasMatch(),
                 qPrintable(line));
    }

    void debugLinesWaitForTheFlush()
    {
        const QString path = m_dir.filePath(QStringLiteral("flush.log"));
        auto settings = config({{"filename", path}, {"msg_format", "{msg}"}});
        FileLogger logger(settings.get(), 0);
        logger.log(QtDebugMsg, QStringLiteral("later"));
        QCOMPARE(readFile(path), QByteArray());
        QTRY_COMPARE_WITH_TIMEOUT(readFile(path), QByteArray("later\n"), 5000);  // flush timer
    }

    void refreshFollowsRenamedFile()
    {
        const QString first = m_dir.filePath(QStringLiteral("first.log"));
        const QString second = m_dir.filePath(QStringLiteral("second.log"));
        auto settings = config({{"filename", first}, {"msg_format", "{msg}"}});
        FileLogger logger(settings.get(), 50);
        // Edited by hand, as a user would: the logger re-reads the file, not this object.
        QSettings editor(settings->fileName(), QSettings::IniFormat);
        editor.setValue(QStringLiteral("logging/filename"), second);
        editor.setValue(QStringLiteral("logging/msg_format"), QStringLiteral("2 {msg}"));
        editor.sync();
        QTRY_COMPARE_WITH_TIMEOUT(logger.fileName(), second, 5000);
        logger.log(QtInfoMsg, QStringLiteral("moved"));
        QCOMPARE(readFile(second), QByteArray("2 moved\n"));
        QCOMPARE(readFile(first), QByteArray());
    }

    void rotation_data()
    {
        QTest::addColumn<int>("maxBackups");
        QTest::addColumn<int>("existingBackups");
        QTest::addColumn<QStringList>("expected");  // content of F, F.1, F.2, ... after

        QTest::newRow("two kept, two present") << 2 << 2 << QStringList{"", "current", "backup 1"};
        QTest::newRow("two kept, none present") << 2 << 0 << QStringList{"", "current"};
        QTest::newRow("three kept, one present")
            << 3 << 1 << QStringList{"", "current", "backup 1"};
        QTest::newRow("one kept, three present") << 1 << 3 << QStringList{"", "current"};
        QTest::newRow("unlimited shifts every file")
            << 0 << 3 << QStringList{"", "current", "backup 1", "backup 2", "backup 3"};
    }

    void rotation()
    {
        QFETCH(int, maxBackups);
        QFETCH(int, existingBackups);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        for (int i = 1; i <= existingBackups; ++i)
            QVERIFY(writeFile(QStringLiteral("%1.%2").arg(path).arg(i),
                              "backup " + QByteArray::number(i)));
        auto settings = config({{"filename", path},
                                {"msg_format", "{msg}"},
                                {"max_size", 1000},
                                {"max_backups", maxBackups}});
        QVERIFY(writeFile(path, "current"));  // the logger appends to it; it must move to F.1
        FileLogger logger(settings.get(), 0);
        logger.log(QtInfoMsg, QString(999, QLatin1Char('x')));
        logger.flush();
        QStringList found;  // F, F.1, F.2, ...; the rotated log shortened to its marker
        for (int i = 0;; ++i) {
            const QString name = i ? QStringLiteral("%1.%2").arg(path).arg(i) : path;
            if (!QFile::exists(name))
                break;
            const QByteArray content = readFile(name);
            found.append(QString::fromLatin1(content.startsWith("current") ? "current" : content));
        }
        QCOMPARE(found, expected);
    }

    void noRotationBelowMaxSize()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("small.log"));
        auto settings = config({{"filename", path}, {"msg_format", "{msg}"}, {"max_size", 1000}});
        FileLogger logger(settings.get(), 0);
        logger.log(QtInfoMsg, QString(998, QLatin1Char('x')));
        logger.flush();
        QVERIFY(!QFile::exists(path + QStringLiteral(".1")));
    }

    void warningDuringRefreshNeitherHangsNorIsLost()
    {
        // A regular file where the log folder should be: the file cannot be opened.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("blocker")), "not a folder"));
        auto settings = config(
            {{"filename", m_dir.filePath(QStringLiteral("refresh.log"))}, {"msg_format", "{msg}"}});
        StderrCapture capture;
        FileLogger logger(settings.get(), 0);
        logger.installMsgHandler();
        settings->setValue(QStringLiteral("filename"),
                           m_dir.filePath(QStringLiteral("blocker/app.log")));
        QVERIFY(finishesInTime([&logger] { logger.refreshSettings(); }));
        QVERIFY(capture.text().contains("Cannot open log file"));
        // Without a file the messages go to standard error.
        qCritical("still written");
        QVERIFY(capture.text().contains("still written\n"));
    }

    void warningDuringRotationNeitherHangsNorIsLost()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("logs"));
        auto settings = config({{"filename", folder + QStringLiteral("/app.log")},
                                {"msg_format", "{msg}"},
                                {"max_size", 10}});
        StderrCapture capture;
        FileLogger logger(settings.get(), 0);
        logger.installMsgHandler();
        qInfo("long enough to rotate");
        // The folder disappears under the open file: rotating and reopening both fail.
        QVERIFY(QDir().rename(folder, folder + QStringLiteral(".gone")));
        QVERIFY(writeFile(folder, "not a folder"));
        QVERIFY(finishesInTime([&logger] { logger.flush(); }));
        QVERIFY(capture.text().contains("Cannot open log file"));
        qInfo("after the failed rotation");
        QVERIFY(capture.text().contains("after the failed rotation\n"));
    }

    void dualLoggerWritesBothFiles()
    {
        const QString first = m_dir.filePath(QStringLiteral("dual1.log"));
        const QString second = m_dir.filePath(QStringLiteral("dual2.log"));
        auto one = config({{"filename", first}, {"msg_format", "1 {msg}"}}, QStringLiteral("d1"));
        auto two = config(
            {{"filename", second}, {"msg_format", "2 {type} {msg}"}, {"min_level", 2}},
            QStringLiteral("d2"));
        DualFileLogger logger(one.get(), two.get(), 0);
        logger.installMsgHandler();
        qWarning("below the second threshold");
        qInfo("both");
        QCOMPARE(readFile(first), QByteArray("1 below the second threshold\n1 both\n"));
        QCOMPARE(readFile(second), QByteArray("2 I both\n"));
    }

    void fatalMessageIsWrittenBeforeTheAbort()
    {
        const QString path = m_dir.filePath(QStringLiteral("fatal.log"));
        auto settings = config({{"filename", path}, {"msg_format", "{type} {msg}"}},
                               QStringLiteral("fatal"));
        QProcess child;
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/fatal_logger_child"),
                    {settings->fileName()});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(readFile(path), QByteArray("D kept in the buffer\nF last words\n"));
    }

    void messagesOfSeveralThreadsSurviveRotation()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("busy.log"));
        auto settings = config({{"filename", path}, {"msg_format", "{msg}"}, {"max_size", 2000}},
                               QStringLiteral("busy"));
        FileLogger logger(settings.get(), 0);
        logger.installMsgHandler();
        constexpr int kThreads = 4;
        constexpr int kLines = 400;
        // Every thread waits at each of these lines until the log has rotated once more, so
        // that rotations fall between the writes of every thread however the threads are
        // scheduled. A round of all threads' lines is well over max_size.
        constexpr int kLinesPerRound = 100;
        RotationGate gate;
        QAtomicInt running = kThreads;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back(QThread::create([t, &running, &gate] {
                for (int i = 0; i < kLines; ++i) {
                    if (i > 0 && i % kLinesPerRound == 0)
                        gate.waitFor(i / kLinesPerRound);
                    qDebug("thread %d line %d", t, i);
                }
                running.deref();
            }));
            threads.back()->start();
        }
        // The flush timer's work, as often as possible, so that rotations also fall between
        // the writes of one round.
        int rotations = 0;
        while (running.loadAcquire() > 0) {
            logger.flush();
            while (QFile::exists(QStringLiteral("%1.%2").arg(path).arg(rotations + 1)))
                ++rotations;
            gate.reached(rotations);
        }
        for (const auto& thread : threads)
            QVERIFY(thread->wait(10000));
        logger.flush();
        QVERIFY2(rotations >= kLines / kLinesPerRound - 1, "the writers went on without rotations");

        QStringList expected;
        for (int t = 0; t < kThreads; ++t) {
            for (int i = 0; i < kLines; ++i)
                expected.append(QStringLiteral("thread %1 line %2").arg(t).arg(i));
        }
        QStringList found;
        const QStringList files = QDir(dir.path()).entryList({QStringLiteral("busy.log*")});
        for (const QString& name : files)
            found +=
                QString::fromLatin1(readFile(dir.filePath(name))).split('\n', Qt::SkipEmptyParts);
        expected.sort();
        found.sort();
        QCOMPARE(found, expected);
    }

    void writeErrorFallsBackToStderr()
    {
        auto settings = config({{"filename", "/dev/full"}, {"msg_format", "{msg}"}});
        StderrCapture capture;
        FileLogger logger(settings.get(), 0);
        logger.installMsgHandler();
        QVERIFY(finishesInTime([] { qInfo("nowhere to go"); }));
        const QByteArray text = capture.text();
        QVERIFY(text.contains("Cannot write to log file /dev/full"));
        QVERIFY(text.contains("nowhere to go\n"));
    }
};

QTEST_GUILESS_MAIN(TestFileLogger)
#include "tst_filelogger.moc"

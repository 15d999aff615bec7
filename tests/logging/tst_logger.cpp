#include "logging/Logger.h"
#include "tests/logging/StderrCapture.h"

#include <QThread>
#include <QtTest>

using vexa::pc::Logger;
using vexa::pc::LogMessage;

namespace {

// Keeps every line the base logic decides to write; optionally raises a warning from inside
// its write, as a failing file logger does.
class RecordingLogger : public Logger
{
public:
    RecordingLogger(const QString& format, QtMsgType minLevel, int bufferSize)
        : Logger(format, QStringLiteral("hh:mm"), minLevel, bufferSize)
    {
    }

    QStringList lines;
    bool warnInsideWrite = false;

protected:
    void write(const LogMessage* message) override
    {
        lines.append(message->toString(msg_format_, timestamp_format_).trimmed());
        if (warnInsideWrite)
            qWarning("raised inside write");
    }
};

}  // namespace

using Entries = QList<QPair<int, QString>>;

class TestLogger : public QObject
{
    Q_OBJECT

private slots:
    void thresholdAndBacklog_data()
    {
        QTest::addColumn<int>("minLevel");
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<Entries>("logged");
        QTest::addColumn<QStringList>("written");

        const Entries mixed{
            {QtDebugMsg, "d"}, {QtWarningMsg, "w"}, {QtInfoMsg, "i"}, {QtCriticalMsg, "c"}};
        QTest::newRow("everything at 0") << 0 << 0 << mixed << QStringList{"Dd", "Ww", "Ii", "Cc"};
        QTest::newRow("min 1 drops debug, keeps info")
            << 1 << 0 << mixed << QStringList{"Ww", "Ii", "Cc"};
        QTest::newRow("min 2 keeps info (type 4)") << 2 << 0 << mixed << QStringList{"Ii", "Cc"};
        QTest::newRow("min 5 drops everything") << 5 << 0 << mixed << QStringList();

        const Entries fiveDebugThenCritical{{QtDebugMsg, "1"}, {QtDebugMsg, "2"},
                                            {QtDebugMsg, "3"}, {QtDebugMsg, "4"},
                                            {QtDebugMsg, "5"}, {QtCriticalMsg, "c"}};
        QTest::newRow("backlog keeps the last messages")
            << 2 << 3 << fiveDebugThenCritical << QStringList{"D4", "D5", "Cc"};
        QTest::newRow("backlog held below threshold")
            << 2 << 3 << Entries{{QtDebugMsg, "1"}, {QtWarningMsg, "w"}} << QStringList();
        QTest::newRow("backlog ranks info with debug")
            << 1 << 2 << Entries{{QtDebugMsg, "d"}, {QtInfoMsg, "i"}, {QtWarningMsg, "w"}}
            << QStringList{"Ii", "Ww"};
        QTest::newRow("backlog emptied by each message reaching the threshold")
            << 1 << 5
            << Entries{{QtDebugMsg, "a"},
                       {QtWarningMsg, "w"},
                       {QtDebugMsg, "b"},
                       {QtCriticalMsg, "c"}}
            << QStringList{"Da", "Ww", "Db", "Cc"};
    }

    void thresholdAndBacklog()
    {
        QFETCH(int, minLevel);
        QFETCH(int, bufferSize);
        QFETCH(Entries, logged);
        QFETCH(QStringList, written);
        RecordingLogger logger(QStringLiteral("{type}{msg}"), static_cast<QtMsgType>(minLevel),
                               bufferSize);
        for (const auto& entry : logged)
            logger.log(static_cast<QtMsgType>(entry.first), entry.second);
        QCOMPARE(logger.lines, written);
    }

    void backlogIsPerThread()
    {
        RecordingLogger logger(QStringLiteral("{msg}"), QtCriticalMsg, 4);
        logger.log(QtDebugMsg, QStringLiteral("main"));
        QThread* other = QThread::create([&logger] {
            logger.log(QtDebugMsg, QStringLiteral("other"));
            logger.log(QtCriticalMsg, QStringLiteral("other critical"));
        });
        other->start();
        QVERIFY(other->wait(5000));
        delete other;
        QCOMPARE(logger.lines, (QStringList{"other", "other critical"}));
        logger.log(QtCriticalMsg, QStringLiteral("main critical"));
        QCOMPARE(logger.lines.mid(2), (QStringList{"main", "main critical"}));
    }

    void logVariablesAndClear()
    {
        RecordingLogger logger(QStringLiteral("{who} {msg}"), QtWarningMsg, 3);
        Logger::set(QStringLiteral("who"), QStringLiteral("cam1"));
        logger.log(QtDebugMsg, QStringLiteral("held"));
        logger.clear(true, true);  // drops the held message and the variable
        logger.log(QtWarningMsg, QStringLiteral("after"));
        QCOMPARE(logger.lines, QStringList{"{who} after"});
    }

    void handlerPassesContext()
    {
        RecordingLogger logger(QStringLiteral("{type} {file} {msg}"), QtDebugMsg, 0);
        logger.installMsgHandler();
        qWarning("through the handler");
        QCOMPARE(logger.lines, QStringList{"W tst_logger.cpp through the handler"});
    }

    void messageRaisedInsideLoggerGoesToStderr()
    {
        StderrCapture capture;
        RecordingLogger logger(QStringLiteral("{msg}"), QtDebugMsg, 0);
        logger.warnInsideWrite = true;
        logger.installMsgHandler();
        qInfo("outer");
        QCOMPARE(logger.lines, QStringList{"outer"});
        QVERIFY(capture.text().contains("raised inside write\n"));
    }

    void destroyedLoggerIsUninstalled()
    {
        StderrCapture capture;
        {
            RecordingLogger logger(QStringLiteral("{msg}"), QtDebugMsg, 0);
            logger.installMsgHandler();
        }
        qWarning("after the logger");
        QVERIFY(capture.text().contains("after the logger"));
    }
};

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"

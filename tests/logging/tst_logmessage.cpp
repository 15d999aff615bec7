#include "logging/LogMessage.h"

#include <QThread>
#include <QtTest>

using vexa::pc::LogMessage;

using Vars = QHash<QString, QString>;
Q_DECLARE_METATYPE(QtMsgType)

class TestLogMessage : public QObject
{
    Q_OBJECT

private:
    static QDateTime fixedTime() { return QDateTime(QDate(2022, 8, 1), QTime(9, 39, 9, 500)); }

private slots:
    void formatsTemplate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QtMsgType>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("file");
        QTest::addColumn<Vars>("vars");
        QTest::addColumn<QString>("expected");

        const QString plain = QStringLiteral("{timestamp} {type} {msg}");
        QTest::newRow("default template")
            << plain << QtWarningMsg << "disk full"
            << "" << Vars() << "2022-08-01 09:39:09.500 W disk full\n";
        QTest::newRow("placeholder inside message")
            << "{type}: {msg}" << QtDebugMsg << "level {type}"
            << "" << Vars() << "D: level D\n";
        QTest::newRow("file name only")
            << "{file}" << QtDebugMsg << ""
            << "../a/comm/GlobalParams.cpp" << Vars() << "GlobalParams.cpp\n";
        QTest::newRow("file without folder") << "{file}" << QtDebugMsg << ""
                                             << "main.cpp" << Vars() << "main.cpp\n";
        QTest::newRow("info number and letter") << "{type_nr} {type}" << QtInfoMsg << ""
                                                << "" << Vars() << "4 I\n";
        QTest::newRow("critical") << "{type_nr}{type}" << QtCriticalMsg << ""
                                  << "" << Vars() << "2C\n";
        QTest::newRow("fatal") << "{type}" << QtFatalMsg << ""
                               << "" << Vars() << "F\n";
        QTest::newRow("type beyond info keeps placeholder")
            << "{type_nr} {type}" << static_cast<QtMsgType>(5) << ""
            << "" << Vars() << "5 {type}\n";
        QTest::newRow("every occurrence") << "{msg}|{msg}" << QtDebugMsg << "x"
                                          << "" << Vars() << "x|x\n";
        QTest::newRow("log variable") << "{user} {msg}" << QtDebugMsg << "hi"
                                      << "" << Vars{{"user", "bob"}} << "bob hi\n";
        QTest::newRow("unknown placeholder stays") << "{user} {msg}" << QtDebugMsg << "hi"
                                                   << "" << Vars() << "{user} hi\n";
        QTest::newRow("case-sensitive") << "{MSG}" << QtDebugMsg << "hi"
                                        << "" << Vars() << "{MSG}\n";
    }

    void formatsTemplate()
    {
        QFETCH(QString, format);
        QFETCH(QtMsgType, type);
        QFETCH(QString, message);
        QFETCH(QString, file);
        QFETCH(Vars, vars);
        QFETCH(QString, expected);
        const LogMessage logMessage(type, message, vars, file, QStringLiteral("f()"), 7,
                                    fixedTime());
        QCOMPARE(logMessage.toString(format, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")), expected);
        QCOMPARE(logMessage.getType(), type);
    }

    void formatsFunctionLineAndThread()
    {
        const LogMessage logMessage(QtDebugMsg, QString(), Vars(), QString(), QStringLiteral("f()"),
                                    42, fixedTime());
        const QString thread = QString::asprintf("%p",
                                                 static_cast<void*>(QThread::currentThreadId()));
        QCOMPARE(logMessage.toString(QStringLiteral("{function}:{line} {thread}"), QString()),
                 QStringLiteral("f():42 ") + thread + QLatin1Char('\n'));
    }

    void timestampOnlyFormattedWhenPresent()
    {
        const LogMessage logMessage(QtDebugMsg, QStringLiteral("m"), Vars(), QString(), QString(),
                                    0, fixedTime());
        QCOMPARE(logMessage.toString(QStringLiteral("{timestamp}"), QStringLiteral("dd.MM.yyyy")),
                 QStringLiteral("01.08.2022\n"));
    }
};

QTEST_GUILESS_MAIN(TestLogMessage)
#include "tst_logmessage.moc"

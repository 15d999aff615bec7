// The built application with a simulated camera, ended by a signal as a desktop session or a
// terminal ends it: it must go the way closing its window goes.
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void endsAsClosingTheWindowDoes_data();
    void endsAsClosingTheWindowDoes();
};

void TestTerminationSignals::endsAsClosingTheWindowDoes_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("name");
    QTest::newRow("SIGTERM: the session logs out") << int(SIGTERM) << "SIGTERM";
    QTest::newRow("SIGINT: Ctrl-C in the terminal") << int(SIGINT) << "SIGINT";
    QTest::newRow("SIGHUP: the terminal closes") << int(SIGHUP) << "SIGHUP";
}

// A first run in a German home: the language chosen from the locale and the machine id reach
// the settings file only with the last save at exit, and the camera's registration is saved
// by the settings writer's thread. The signal comes as soon as the camera is registered.
void TestTerminationSignals::endsAsClosingTheWindowDoes()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, name);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("cfg")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    env.insert(QStringLiteral("KALVEN_PLATFORM"), QStringLiteral("sim"));
    env.insert(QStringLiteral("KALVEN_SIM"), QStringLiteral("vuro"));
    env.remove(QStringLiteral("KALVEN_SIM_CONTROL"));
    env.remove(QStringLiteral("KALVEN_TEST_QUIT_AFTER_MS"));

    QProcess app;
    app.setProcessEnvironment(env);
    app.start(vexa::pc::test::binaryDir() + QStringLiteral("/bin/KALVEN_Vistrel"),
              {QStringLiteral("--log_std")});
    QVERIFY(app.waitForStarted());
    QByteArray log;
    const QRegularExpression connected(QStringLiteral("Device connected: (\\S+)"));
    QRegularExpressionMatch match;
    QTRY_VERIFY_WITH_TIMEOUT((log += app.readAllStandardError(),
                              match = connected.match(QString::fromUtf8(log)), match.hasMatch()),
                             60000);
    const QString serial = match.captured(1);

    QCOMPARE(::kill(pid_t(app.processId()), signalNumber), 0);
    QVERIFY(app.waitForFinished(60000));
    log += app.readAllStandardError();
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);

    // The signal is logged, the camera closed, and the exit logged, in this order.
    const QString text = QString::fromUtf8(log);
    const int received =
        text.indexOf(QStringLiteral("Received %1 - closing the application").arg(name));
    const int closed = text.indexOf(QStringLiteral("Camera closed: ") + serial);
    const int exited = text.indexOf(QStringLiteral("Application exits with code 0"));
    QVERIFY2(received >= 0 && closed > received && exited > closed, log.constData());

    // Simulated cameras have a data folder of their own: the real one is not even made.
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("data/KALVEN_Vistrel"))));
    QSettings settings(
        home.filePath(QStringLiteral("data/KALVEN_Vistrel_sim/config/kalven_macos.ini")),
        QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("language/language_type")).toInt(), 4);
    QCOMPARE(settings.value(QStringLiteral("software_pc/pc_seqid")).toString(),
             QString::fromUtf8(QSysInfo::machineUniqueId()));
    QCOMPARE(settings.value(QStringLiteral("dev_info/size")).toInt(), 1);
    QCOMPARE(settings.value(QStringLiteral("dev_info/1/dev_sn")).toString(), serial);
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"

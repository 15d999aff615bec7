#include "tests/comm/SavedSettings.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using vexa::pc::test::readFile;

// Runs the built application the way a user does, in a home of its own.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    QTemporaryDir m_home;

    QString dataDir() const { return m_home.filePath(QStringLiteral("data/KALVEN_Vistrel")); }

    // Without `withDisplay` the process sees neither a display nor a chosen Qt platform, as in
    // a shell over ssh.
    Run run(const QStringList& arguments, int quitAfterMs = -1, bool withDisplay = true)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("cfg")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!withDisplay) {
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(QLatin1String(name));
        }
        env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        env.remove(QStringLiteral("KALVEN_PLATFORM"));
        if (quitAfterMs >= 0)
            env.insert(QStringLiteral("KALVEN_TEST_QUIT_AFTER_MS"), QString::number(quitAfterMs));
        process.setProcessEnvironment(env);
        process.start(vexa::pc::test::binaryDir() + QStringLiteral("/bin/KALVEN_Vistrel"),
                      arguments);
        Run result;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

private slots:
    void initTestCase() { QVERIFY(m_home.isValid()); }

    // Runs first: the home is still empty.
    void firstRunCreatesTheDataFolder()
    {
        const Run result = run({}, 0);
        QCOMPARE(result.exitCode, 0);
        for (const char* sub : {"/firmware", "/log", "/config"})
            QVERIFY2(QFileInfo(dataDir() + QLatin1String(sub)).isDir(), sub);
        const QString defaults = vexa::pc::test::binaryDir() + QStringLiteral("/config/");
        QCOMPARE(readFile(dataDir() + "/config/logging_vistrel.ini"),
                 readFile(defaults + "logging_vistrel.ini"));
        // The settings file was written at exit: the language chosen from the German locale,
        // the machine id, and none of the keys that are never written.
        QSettings settings(dataDir() + "/config/kalven_macos.ini", QSettings::IniFormat);
        QCOMPARE(settings.value("language/language_type").toInt(), 4);
        QCOMPARE(settings.value("software_pc/pc_seqid").toString(),
                 QString::fromUtf8(QSysInfo::machineUniqueId()));
        QCOMPARE(settings.value("dev_info/size").toInt(), 0);
        for (const char* key : {"others/upgrade_method", "others/font", "others/ug_info_type"})
            QVERIFY2(!settings.contains(QLatin1String(key)), key);
        QMap<QString, QString> written;
        for (const QString& key : settings.allKeys())
            written.insert(key, settings.value(key).toString());
        QCOMPARE(written, vexa::pc::test::savedDefaultSettings(
                              QString::fromUtf8(QSysInfo::machineUniqueId()), 4));
        // The file logger was installed and wrote the start-up lines.
        QVERIFY(
            readFile(dataDir() + "/log/KALVEN_Vistrel.log").contains("Software version: 1.3.8.15"));
    }

    void secondRunOverwritesNothing()
    {
        const QString logging = dataDir() + "/config/logging_vistrel.ini";
        QFile file(logging);
        QVERIFY(file.open(QIODevice::Append));
        file.write("; edited by the user\n");
        file.close();
        const QByteArray edited = readFile(logging);
        QSettings(dataDir() + "/config/kalven_macos.ini", QSettings::IniFormat)
            .setValue("language/language_type", 2);
        QCOMPARE(run({}, 0).exitCode, 0);
        QCOMPARE(readFile(logging), edited);
        QSettings settings(dataDir() + "/config/kalven_macos.ini", QSettings::IniFormat);
        QCOMPARE(settings.value("language/language_type").toInt(), 2);
    }

    void unknownArgumentGivesTheUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("unknown");
        QTest::addColumn<bool>("withDisplay");
        QTest::newRow("--bogus") << QStringList{"--bogus"} << "--bogus" << true;
        QTest::newRow("a word") << QStringList{"x", "--help"} << "x" << true;
        QTest::newRow("-z after --log_std") << QStringList{"--log_std", "-z"} << "-z" << true;
        QTest::newRow("--bogus without a display") << QStringList{"--bogus"} << "--bogus" << false;
    }

    // An argument the application does not know ends the run at once, with the usage on the
    // error output and exit status 2, whether or not a display is reachable; nothing is logged.
    void unknownArgumentGivesTheUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, unknown);
        QFETCH(bool, withDisplay);
        QFile::remove(dataDir() + "/log/KALVEN_Vistrel.log");
        const Run result = run(arguments, -1, withDisplay);
        QCOMPARE(result.exitCode, 2);
        const QString err = QString::fromLocal8Bit(result.err);
        QVERIFY2(err.contains(QStringLiteral("Unknown argument: %1\n\n--help, -h:").arg(unknown)),
                 result.err.constData());
        QVERIFY(result.out.isEmpty());
        QVERIFY(!QFile::exists(dataDir() + "/log/KALVEN_Vistrel.log"));
    }

    // Qt's own options are Qt's: the run goes on.
    void qtOptionsAreNotUnknown()
    {
        QCOMPARE(run({QStringLiteral("-platform"), QStringLiteral("offscreen"),
                      QStringLiteral("-style=fusion")},
                     0)
                     .exitCode,
                 0);
    }

    void logStdKeepsTheConsole()
    {
        QFile::remove(dataDir() + "/log/KALVEN_Vistrel.log");
        const Run result = run({QStringLiteral("--log_std")}, 0);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(!QFile::exists(dataDir() + "/log/KALVEN_Vistrel.log"));
        QVERIFY2(
            QRegularExpression(QStringLiteral("\\[\\d{8} \\d{1,2}:\\d\\d:\\d\\d\\.\\d{3} I\\] "
                                              "[^\\n]*:\\d+ - Software version: 1\\.3\\.8\\.15"))
                .match(QString::fromLocal8Bit(result.err))
                .hasMatch(),
            result.err.constData());
    }

    void informationOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("withDisplay");

        // The options, then every environment variable the README documents.
        const QString help = QRegularExpression::escape(QStringLiteral(
                                 "--help, -h: Get list of available commands. \n\n--log_std: "
                                 "Output log to std\n\n--version, -V: Get current version.\n\n"
                                 "Environment:\n"))
                             + QStringLiteral("(  [^\\n]*\\n)+");
        // No build date: the same sources build the same program.
        const QString version = QStringLiteral("KALVEN_Vistrel_1\\.3\\.8\\.15\n");
        QTest::newRow("-h") << QStringList{"-h"} << help << true;
        QTest::newRow("--help") << QStringList{"--help"} << help << true;
        QTest::newRow("--log_std then -h") << QStringList{"--log_std", "-h"} << help << true;
        QTest::newRow("-V") << QStringList{"-V"} << version << true;
        QTest::newRow("--version") << QStringList{"--version"} << version << true;
        QTest::newRow("first option wins") << QStringList{"-V", "-h"} << version << true;
        QTest::newRow("Qt's option before")
            << QStringList{"-style", "fusion", "-h"} << help << true;
        QTest::newRow("-V without a display") << QStringList{"-V"} << version << false;
        QTest::newRow("--log_std -h without a display")
            << QStringList{"--log_std", "-h"} << help << false;
    }

    void informationOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, pattern);
        QFETCH(bool, withDisplay);
        // A run on an empty home copies the default, which then must stay as installed.
        const QString settingsFile = dataDir() + "/config/kalven_macos.ini";
        const QByteArray settingsBefore = readFile(
            QFile::exists(settingsFile) ? settingsFile
                                        : vexa::pc::test::binaryDir() + "/config/kalven_macos.ini");
        const Run result = run(arguments, -1, withDisplay);  // no quit timer: it must end by itself
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'))
                     .match(QString::fromLocal8Bit(result.out))
                     .hasMatch(),
                 result.out.constData());
        if (pattern.contains(QLatin1String("Environment"))) {
            for (const char* variable : {"KALVEN_PLATFORM", "KALVEN_SIM=", "KALVEN_SIM_TRACE",
                                         "KALVEN_SIM_CONTROL", "KALVEN_TEST_UI_CONTROL"})
                QVERIFY2(result.out.contains(variable), variable);
        }
        // No settings object was made, so nothing was saved.
        QCOMPARE(readFile(settingsFile), settingsBefore);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"

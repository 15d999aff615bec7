// The built application started more than once: one run per data folder (a second start brings
// the first one's window forward and ends), runs with data folders of their own side by side,
// and the work folders a killed run left in the firmware store swept at the next start.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

#include <sys/stat.h>

namespace {

const QString kStarted = QStringLiteral("Software version:");
const QString kRefused = QStringLiteral("KALVEN Vistrel is already running with the data folder");
const QString kRaised = QStringLiteral("Another start of the application asked for its window");

// The application in a home of its own, logging to its standard error.
class App
{
public:
    explicit App(const QString& home)
        : m_home(home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/cfg"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* name : {"KALVEN_PLATFORM", "KALVEN_SIM", "KALVEN_SIM_CONTROL",
                                 "KALVEN_TEST_QUIT_AFTER_MS", "KALVEN_TEST_UI_CONTROL"})
            env.remove(QLatin1String(name));
        m_process.setProcessEnvironment(env);
    }
    ~App()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    void setEnv(const QString& name, const QString& value)
    {
        QProcessEnvironment env = m_process.processEnvironment();
        env.insert(name, value);
        m_process.setProcessEnvironment(env);
    }
    QString dataDir() const { return m_home + QStringLiteral("/data/KALVEN_Vistrel"); }

    bool start()
    {
        m_process.start(vexa::pc::test::binaryDir() + QStringLiteral("/bin/KALVEN_Vistrel"),
                        {QStringLiteral("--log_std")});
        return m_process.waitForStarted();
    }
    // Runs to its end; its exit code, or -1 when it did not end by itself.
    int run()
    {
        if (!start() || !m_process.waitForFinished(60000))
            return -1;
        m_log += m_process.readAllStandardError();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    bool waitForLog(const QString& text, int timeoutMs = 60000)
    {
        return QTest::qWaitFor([&] { return log().contains(text); }, timeoutMs);
    }
    QString log()
    {
        m_log += m_process.readAllStandardError();
        return QString::fromLocal8Bit(m_log);
    }
    // Sends the signal and waits for the end; the exit code, or -1 after a crash or a kill.
    int end(int signalNumber)
    {
        ::kill(pid_t(m_process.processId()), signalNumber);
        if (!m_process.waitForFinished(60000))
            return -1;
        m_log += m_process.readAllStandardError();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    const QString m_home;
    QProcess m_process;
    QByteArray m_log;
};

// One command to the application's interface control socket, and its answer.
QString ask(const QString& socketPath, const QString& command)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(5000))
        return QStringLiteral("error not connected");
    socket.write(command.toUtf8() + '\n');
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(10000))
            return QStringLiteral("error no answer");
    }
    return QString::fromUtf8(socket.readLine()).trimmed();
}

// Asks until the answer is "ok" (the button may not be there yet).
bool askUntilOk(const QString& socketPath, const QString& command, int timeoutMs = 10000)
{
    return QTest::qWaitFor([&] { return ask(socketPath, command) == QLatin1String("ok"); },
                           timeoutMs);
}

// Folders named `prefix` + "*" anywhere below `dir`.
QStringList foldersBelow(const QString& dir, const QString& prefix)
{
    QStringList found;
    QDirIterator it(dir, {prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

}  // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondStartBringsTheFirstForward();
    void dataFoldersOfTheirOwnRunSideBySide();
    void killedRunLeavesTheDataFolderFree();
    void startSweepsTheWorkFoldersLeftBehind();
    void killedManualUpgradeLeavesNothingBehind();
};

void TestSingleInstance::secondStartBringsTheFirstForward()
{
    QTemporaryDir home;
    App first(home.path());
    QVERIFY(first.start());
    QVERIFY2(first.waitForLog(kStarted), qPrintable(first.log()));

    App second(home.path());
    QCOMPARE(second.run(), 0);
    QVERIFY2(second.log().contains(kRefused + " " + first.dataDir()), qPrintable(second.log()));
    // It ended before it was anything more: no camera list, no log of its own.
    QVERIFY2(!second.log().contains(kStarted), qPrintable(second.log()));
    QVERIFY2(first.waitForLog(kRaised), qPrintable(first.log()));
    QVERIFY(first.running());
    QVERIFY2(first.end(SIGTERM) == 0, qPrintable(first.log()));
}

void TestSingleInstance::dataFoldersOfTheirOwnRunSideBySide()
{
    QTemporaryDir homeA;
    QTemporaryDir homeB;
    App a(homeA.path());
    App b(homeB.path());
    QVERIFY(a.start());
    QVERIFY(b.start());
    QVERIFY2(a.waitForLog(kStarted), qPrintable(a.log()));
    QVERIFY2(b.waitForLog(kStarted), qPrintable(b.log()));
    QVERIFY(a.running() && b.running());
    QVERIFY(!a.log().contains(kRaised) && !b.log().contains(kRaised));
    // Killed: a terminating signal this early may come before the application handles it.
    QCOMPARE(a.end(SIGKILL), -1);
    QCOMPARE(b.end(SIGKILL), -1);
}

// A run that was killed holds nothing: the next start of its data folder runs.
void TestSingleInstance::killedRunLeavesTheDataFolderFree()
{
    QTemporaryDir home;
    {
        App killed(home.path());
        QVERIFY(killed.start());
        QVERIFY2(killed.waitForLog(kStarted), qPrintable(killed.log()));
        QCOMPARE(killed.end(SIGKILL), -1);
    }
    App next(home.path());
    next.setEnv(QStringLiteral("KALVEN_TEST_QUIT_AFTER_MS"), QStringLiteral("0"));
    QCOMPARE(next.run(), 0);
    QVERIFY2(next.log().contains(kStarted), qPrintable(next.log()));
    QVERIFY(!next.log().contains(kRefused));
}

void TestSingleInstance::startSweepsTheWorkFoldersLeftBehind()
{
    QTemporaryDir home;
    App app(home.path());
    const QString store = app.dataDir() + QStringLiteral("/firmware/");
    const QString package = store + QStringLiteral("Kalven_vuro_2P_XB_E_Hi3516DV300_1.4.0.0.bin");
    for (const char* folder : {".work/upgrade-a1b2c3", ".work/verifying-d4e5f6"})
        QVERIFY(QDir().mkpath(store + QLatin1String(folder)));
    QVERIFY(vexa::pc::test::writeFile(store + ".work/upgrade-a1b2c3/devFw.bin", "image"));
    QVERIFY(vexa::pc::test::writeFile(
        store + ".work/verifying-d4e5f6/" + QFileInfo(package).fileName(), "copy"));
    QVERIFY(vexa::pc::test::writeFile(package, "package"));
    // A cloud download killed half-way.
    QVERIFY(QDir().mkpath(store + ".download"));
    QVERIFY(vexa::pc::test::writeFile(store + ".download/" + QFileInfo(package).fileName(), "pa"));
    app.setEnv(QStringLiteral("KALVEN_TEST_QUIT_AFTER_MS"), QStringLiteral("0"));
    QCOMPARE(app.run(), 0);
    QCOMPARE(foldersBelow(store, QStringLiteral("upgrade-")), QStringList());
    QCOMPARE(foldersBelow(store, QStringLiteral("verifying-")), QStringList());
    QVERIFY(!QFileInfo::exists(store + ".download"));
    QCOMPARE(vexa::pc::test::readFile(package), QByteArray("package"));
}

// The user's manual upgrade, killed while it checks the chosen package (a pipe nobody writes):
// the copy it was checking is gone once the application has started again.
void TestSingleInstance::killedManualUpgradeLeavesNothingBehind()
{
    QTemporaryDir home;
    QTemporaryDir chosenDir;
    const QString chosen =
        chosenDir.filePath(QStringLiteral("Kalven_vuro_2P_XB_E_Hi3516DV300_1.4.0.0_release.bin"));
    QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
    const QString control = home.filePath(QStringLiteral("ui-control"));
    const QString store = App(home.path()).dataDir() + QStringLiteral("/firmware");
    {
        App app(home.path());
        app.setEnv(QStringLiteral("KALVEN_PLATFORM"), QStringLiteral("sim"));
        app.setEnv(QStringLiteral("KALVEN_SIM"), QStringLiteral("vuro"));
        app.setEnv(QStringLiteral("KALVEN_TEST_UI_CONTROL"), control);
        QVERIFY(app.start());
        QVERIFY2(app.waitForLog(QStringLiteral("Device connected:")), qPrintable(app.log()));
        // The settings panel, its For more popup, Firmware upgrade, the warning answered.
        for (const char* button : {"pbSystemSetting", "pbForMore", "pbFirmwareUpgrade", "pbYes"})
            QVERIFY2(askUntilOk(control, QStringLiteral("click ") + button), button);
        QVERIFY(askUntilOk(control, QStringLiteral("choose ") + chosen));
        QVERIFY2(QTest::qWaitFor(
                     [&] { return !foldersBelow(store, QStringLiteral("verifying-")).isEmpty(); },
                     60000),
                 qPrintable(app.log()));
        QCOMPARE(app.end(SIGKILL), -1);
    }
    QVERIFY(!foldersBelow(store, QStringLiteral("verifying-")).isEmpty());

    App next(home.path());
    next.setEnv(QStringLiteral("KALVEN_TEST_QUIT_AFTER_MS"), QStringLiteral("0"));
    QCOMPARE(next.run(), 0);
    QCOMPARE(foldersBelow(store, QStringLiteral("verifying-")), QStringList());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

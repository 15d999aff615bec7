// The long flows of the main window (firmware upgrades, the application update, the log export
// and the factory reset) against the simulated camera and the fake cloud: their answers, their
// cancel paths, a camera that leaves in the middle and a second offer while one runs.
#include "tests/vistrel/mainwindow/MainWindowRig.h"

#include "sim/camera/SimModel.h"
#include "sim/faults/SimFaults.h"
#include "sim/responder/SimRequestLog.h"
#include "tests/package/TestBytes.h"
#include "tests/package/TestPackage.h"

#include "comm/GlobalParams.h"
#include "download/PkgDownloader.h"
#include "uicomm/MsgInfoUi.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/upgrade/UpgradeTimings.h"
#include "vistrel/mainwindow/MainUserUi.h"
#include "vistrel/mainwindow/PresetPosition.h"
#include "vistrel/mainwindow/SettingsPanelHost.h"

#include "ui_MainUserUi.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <thread>

#include <sys/stat.h>

using namespace vexa::pc;
using sim::SimField;
using test::MainWindowRig;
using test::uniqueSerial;

namespace {

const QString kNoDevice = QStringLiteral("Please insert device first and try again!");
constexpr double kFramesPerSecond = 1000;
// The upgrade's and the log export's waits at a tenth, the camera's clock ten times as fast:
// the limits that give up on a silent camera stay seconds long on a busy machine.
constexpr int kUpgradePercent = 10;
constexpr double kCameraTimeScale = 100.0 / kUpgradePercent;

// Answers the flow's windows as a user would, in the order they come: message boxes by the plan
// (Yes or No per box, Yes once the plan is used up; a Yes waits until the box enables it),
// progress dialogs by OK once it is available, file dialogs with `chosenPath` (empty: cancel).
// Records every text shown. `onShown` runs when a text first shows, before it is answered.
class FlowUser
{
public:
    explicit FlowUser(QList<bool> plan = {})
        : m_plan(std::move(plan))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(20);
    }

    QStringList texts;
    // The class of each window with a text, in the order they showed.
    QStringList windows;
    QString chosenPath;
    std::function<void(const QString&)> onShown;
    // Runs when a window with a text first shows, before onShown.
    std::function<void(QWidget*)> onWindow;

    bool saw(const QString& text) const { return texts.contains(text); }

private:
    void poll()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible())
                continue;
            if (auto* files = qobject_cast<QFileDialog*>(widget)) {
                answerFiles(files);
                continue;
            }
            // A file dialog's own complaint: noted and closed, so that the run goes on.
            if (auto* message = qobject_cast<QMessageBox*>(widget)) {
                texts.append(QStringLiteral("[message] ") + message->text());
                QTimer::singleShot(0, message, &QMessageBox::accept);
                continue;
            }
            auto* content = widget->findChild<QLabel*>(QStringLiteral("lbContent"));
            if (!content)
                content = widget->findChild<QLabel*>(QStringLiteral("lbInfo"));
            // A box with a parent is found under that parent's window too: taken once, as
            // its own window. The main window's own hidden overlay has such a label as well.
            if (!content || content->window() != widget || !content->isVisible())
                continue;
            const QString text = content->text();
            const QPair<QWidget*, QString> key(widget, text);
            if (!m_shown.contains(key)) {
                // Guarded: a new window may take the place of one that has gone.
                if (std::none_of(
                        m_windows.begin(), m_windows.end(),
                        [widget](const QPointer<QWidget>& seen) { return seen == widget; })) {
                    m_windows.append(widget);
                    windows.append(QLatin1String(widget->metaObject()->className()));
                    if (onWindow)
                        onWindow(widget);
                }
                m_shown.append(key);
                texts.append(text);
                if (onShown)
                    onShown(text);
                return;  // answered on the next tick, after whatever onShown did
            }
            if (m_answered.contains(key))
                continue;
            answer(widget, key);
        }
    }

    void answer(QWidget* widget, const QPair<QWidget*, QString>& key)
    {
        auto* ok = widget->findChild<QPushButton*>(QStringLiteral("pbOk"));
        auto* yes = widget->findChild<QPushButton*>(QStringLiteral("pbYes"));
        auto* no = widget->findChild<QPushButton*>(QStringLiteral("pbNo"));
        QPushButton* button = nullptr;
        if (ok)
            button = ok->isEnabled() ? ok : nullptr;
        else if (!m_plan.isEmpty() && !m_plan.first())
            button = no && no->isVisible() ? no : nullptr;
        else if (yes && yes->isVisible() && yes->isEnabled())
            button = yes;
        if (!button)
            return;
        if (!ok && !m_plan.isEmpty())
            m_plan.removeFirst();
        m_answered.append(key);
        QTimer::singleShot(0, button, &QPushButton::click);
    }

    void answerFiles(QFileDialog* dialog)
    {
        if (m_fileDialogs.contains(dialog))
            return;
        m_fileDialogs.append(dialog);
        texts.append(QStringLiteral("[file dialog] ") + dialog->windowTitle());
        if (onShown)
            onShown(texts.last());
        QTimer::singleShot(0, dialog, [dialog, path = chosenPath] {
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            // Typed as a whole path: the dialog's file list fills in the background.
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(path);
            else
                dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }

    QList<bool> m_plan;
    QTimer m_timer;
    QList<QPair<QWidget*, QString>> m_shown;
    QList<QPair<QWidget*, QString>> m_answered;
    QList<QPointer<QWidget>> m_windows;
    QList<QPointer<QFileDialog>> m_fileDialogs;
};

// Records what the window asks the desktop to open.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

QString logFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/log");
}

int logArchives()
{
    return QDir(logFolder()).entryList({QStringLiteral("*.tar.gz")}, QDir::Files).size();
}

QString firmwareStore()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/firmware");
}

// Everything in the store, files and folders.
QStringList storeEntries()
{
    return QDir(firmwareStore()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

// The store as the application prepares it at start: there, and empty.
bool emptyStore()
{
    QDir(firmwareStore()).removeRecursively();
    return QDir().mkpath(firmwareStore());
}

const QString kSucceeded = QStringLiteral("Upgrade successfully!");
const QString kInvalid = QStringLiteral("Please select valid firmware package and try again!");
const QString kVerifying = QStringLiteral("Verifying the firmware package, please wait...");
const QString kResetFailed = QStringLiteral("Factory reset failed, please try again later!");
const QString kLogFailed = QStringLiteral("Extract log failed, please try again later!");

// The window classes of the two upgrade paths.
const QString kUvcDialog = QStringLiteral("UvcUpgradeProgress");
const QString kNetworkDialog = QStringLiteral("UpgradeProgress");

// The network-upgrade dialog waits minutes for a camera's reports: closed as it shows, as the
// window manager closes it.
void closeNetworkDialogs(FlowUser& user)
{
    user.onWindow = [](QWidget* window) {
        if (QLatin1String(window->metaObject()->className()) == kNetworkDialog)
            QTimer::singleShot(0, window, &QWidget::close);
    };
}

}  // namespace

class TestMainFlows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { MainWindowRig::instance().stop(); }

    void factoryReset();
    void factoryResetCancelled();
    void factoryResetNotStartedByReturn();
    void factoryResetCameraLeaves();
    void logExportOverUvc();
    void logExportCancelled();
    void logExportCameraLeaves();
    void cloudUpgradeUpToDate();
    void cloudUpgradeCancelled_data();
    void cloudUpgradeCancelled();
    void cloudUpgradeDownloadFails();
    void cloudUpgradeCameraLeavesAtTheOffer();
    void factoryResetNeedsTheCamerasAnswer_data();
    void factoryResetNeedsTheCamerasAnswer();
    void failedFactoryResetKeepsThePresets();
    void logExportPathByVersion_data();
    void logExportPathByVersion();
    void cloudUpgradeDownloadsAndUpgrades();
    void cloudUpgradeOverTheNetwork();
    void manualUpgradeCancelled();
    void manualUpgradeInvalidPackage();
    void manualUpgradeCameraLeaves();
    void abandonedManualUpgradeLeavesNoMark_data();
    void abandonedManualUpgradeLeavesNoMark();
    void manualPackageTakesThePathOfItsVersion_data();
    void manualPackageTakesThePathOfItsVersion();
    void goodPackageReplacesADamagedOneOfTheSameName();
    void closingTheVerifyingBoxStoresNothing();
    void applicationUpdateShowsTheFolder();
    void applicationUpdateDeclined();
    void applicationUpdateIsOfferedAgain();
    void applicationUpdateOfTheRunningVersionIsKept();
    void secondOfferWaitsForTheRunningFlow();

private:
    MainUserUi& w() { return MainWindowRig::instance().window(); }
    // A window with one awake vuro camera, current; its serial number in m_sn.
    bool oneCamera();
    // Packs a package file for the fake cloud and lets it serve it, with `extra` arguments.
    bool serve(const QStringList& extra = {});
    // A firmware package for the current camera's product at `version`, written under its
    // store name into `folder` of the test's files; its path. `damaged`: one data byte off.
    QString packageFile(const QString& version, const QString& folder, bool damaged = false);
    // Runs the manual upgrade with `path` chosen, the network-upgrade dialog closed as it shows.
    void manualUpgrade(FlowUser& user, const QString& path);
    // What the current test's camera recorded of one kind of request.
    QList<sim::SimRequestRecord> recorded(sim::SimRequestRecord::Kind kind) const;

    test::FakeCloud* m_cloud = nullptr;
    QTemporaryDir m_files;
    QString m_sn;
    std::shared_ptr<sim::SimCamera> m_camera;
};

void TestMainFlows::initTestCase()
{
    // The application registers this at start-up, before the window makes its connection.
    qRegisterMetaType<PkgDownloader::InfoType>("PkgDownloader::InfoType");
    m_cloud = &test::setUpMainWindowEnvironment();
    UpgradeTimings::setPercent(kUpgradePercent);
    MainWindowRig::instance().fx.backend->simCapture().setFrameRate(kFramesPerSecond);
    QVERIFY(m_cloud->isUp());
    QVERIFY(m_files.isValid());
}

bool TestMainFlows::oneCamera()
{
    MainWindowRig& rig = MainWindowRig::instance();
    if (!rig.clear())
        return false;
    m_sn = uniqueSerial("FLOW");
    m_camera = rig.attach(QStringLiteral("vuro"), m_sn);
    if (!rig.waitForBound(1))
        return false;
    m_camera->setTimeScale(kCameraTimeScale);
    // The settings panel asks the cloud about the camera's firmware when it is bound; its
    // answer is in before a test sets what the cloud knows.
    const auto device = rig.device(m_sn);
    if (!QTest::qWaitFor([&] { return device && !device->latestFwVersion().isEmpty(); }, 5000))
        qInfo() << "No firmware answer for" << m_sn;
    return w().camera.sn == m_sn && w().camera.awake;
}

bool TestMainFlows::serve(const QStringList& extra)
{
    const QString path = m_files.filePath(QStringLiteral("package.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(300000, 'p')) != 300000)
        return false;
    file.close();
    return m_cloud->configure(QStringList{QStringLiteral("--package"), path} + extra);
}

QString TestMainFlows::packageFile(const QString& version, const QString& folder, bool damaged)
{
    const QJsonObject info = MainWindowRig::instance().device(m_sn)->devInfo();
    test::TestPackage package;
    package.product = info.value(QStringLiteral("product")).toString().toLatin1();
    package.branch = info.value(QStringLiteral("branch")).toString().toLatin1();
    package.platform = info.value(QStringLiteral("platform")).toString().toLatin1();
    package.version = version;
    package.modules = {
        {4, test::TestBytes::code(700, 21)},
        {1, test::TestPackage::cameraPackage({{0, test::TestBytes::code(5000, 22)},
                                              {7, test::TestBytes::code(2000, 23)},
                                              {10, test::TestBytes::code(2500, 24)}})}};
    QByteArray bytes = package.build();
    if (damaged)
        bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x5A);
    QDir(m_files.path()).mkpath(folder);
    const QString path = m_files.filePath(folder + QLatin1Char('/') + package.fileName());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestMainFlows::manualUpgrade(FlowUser& user, const QString& path)
{
    user.chosenPath = path;
    closeNetworkDialogs(user);
    w().onManualUpgrade();
}

QList<sim::SimRequestRecord> TestMainFlows::recorded(sim::SimRequestRecord::Kind kind) const
{
    QList<sim::SimRequestRecord> out;
    for (const sim::SimRequestRecord& record : m_camera->requestRecords()) {
        if (record.kind == kind)
            out.append(record);
    }
    return out;
}

void TestMainFlows::factoryReset()
{
    QVERIFY(oneCamera());
    w().presetBtnList.at(0)->click();
    QCOMPARE(m_camera->presets().size(), 1);
    QVERIFY(m_camera->setField(SimField::Hdr, 1));
    FlowUser user;
    w().onRestoreFactorySetting();
    QCOMPARE(user.texts, (QStringList{"Do you want to reset all settings immediately?",
                                      "Device is restoring the factory settings, please waiting...",
                                      "Factory reset successfully!"}));
    QCOMPARE(m_camera->field(SimField::Hdr), 0);
    QCOMPARE(m_camera->presets().size(), 0);
    QVERIFY(!w().presetBtnList.at(0)->used);
}

void TestMainFlows::factoryResetCancelled()
{
    QVERIFY(oneCamera());
    w().presetBtnList.at(0)->click();
    QVERIFY(m_camera->setField(SimField::Hdr, 1));
    FlowUser user({false});
    w().onRestoreFactorySetting();
    QCOMPARE(user.texts, QStringList{"Do you want to reset all settings immediately?"});
    QCOMPARE(m_camera->field(SimField::Hdr), 1);
    QCOMPARE(m_camera->presets().size(), 1);
}

// Return typed by habit on the question answers No: nothing is reset.
void TestMainFlows::factoryResetNotStartedByReturn()
{
    QVERIFY(oneCamera());
    QVERIFY(m_camera->setField(SimField::Hdr, 1));
    FlowUser user;
    user.onShown = [](const QString& text) {
        if (text != QLatin1String("Do you want to reset all settings immediately?"))
            return;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<MsgInfoUi*>(widget); box && box->isVisible()) {
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus && focus->window() == box ? focus : box, Qt::Key_Return);
            }
        }
    };
    w().onRestoreFactorySetting();
    QCOMPARE(user.texts, QStringList{"Do you want to reset all settings immediately?"});
    QCOMPARE(m_camera->field(SimField::Hdr), 1);
}

// The camera leaves while the user is asked; the other camera, current now, is not reset.
void TestMainFlows::factoryResetCameraLeaves()
{
    QVERIFY(oneCamera());
    MainWindowRig& rig = MainWindowRig::instance();
    const QString other = uniqueSerial("OTHER");
    const auto second = rig.attach(QStringLiteral("vuro"), other);
    QVERIFY(rig.waitForBound(2));
    w().onDevSelectedChanged(rig.buttonOf(other));
    w().presetBtnList.at(1)->click();
    QVERIFY(second->setField(SimField::Hdr, 1));
    w().onDevSelectedChanged(rig.buttonOf(m_sn));

    FlowUser user;
    user.onShown = [&](const QString& text) {
        if (text == QLatin1String("Do you want to reset all settings immediately?")) {
            rig.detach(m_camera);
            QVERIFY(rig.waitForBound(1));
        }
    };
    w().onRestoreFactorySetting();
    QCOMPARE(w().camera.sn, other);
    QVERIFY(user.saw(kNoDevice));
    QVERIFY(!user.saw(QStringLiteral("Factory reset successfully!")));
    QTest::qWait(100);
    QCOMPARE(second->field(SimField::Hdr), 1);
    QCOMPARE(second->presets().size(), 1);
    QVERIFY(w().presetBtnList.at(1)->used);
}

void TestMainFlows::factoryResetNeedsTheCamerasAnswer_data()
{
    QTest::addColumn<bool>("leaves");
    QTest::newRow("camera leaves while it restores") << true;
    QTest::newRow("camera does not answer") << false;
}

// Success is said only on the camera's word after its restore time: a camera that went, or
// that never answered, is a failure.
void TestMainFlows::factoryResetNeedsTheCamerasAnswer()
{
    QFETCH(bool, leaves);
    QVERIFY(oneCamera());
    MainWindowRig& rig = MainWindowRig::instance();
    FlowUser user;
    user.onShown = [&](const QString& text) {
        if (text == QLatin1String("Do you want to reset all settings immediately?") && !leaves)
            m_camera->updateFaults(
                [](sim::SimFaults& f) { f.dropReplies = sim::SimCountedFault::always(); });
        if (text == QLatin1String("Device is restoring the factory settings, please waiting...")
            && leaves)
            rig.detach(m_camera);
    };
    w().onRestoreFactorySetting();
    QVERIFY2(user.saw(kResetFailed), qPrintable(user.texts.join('|')));
    QVERIFY(!user.saw(QStringLiteral("Factory reset successfully!")));
}

// The camera refuses the reset: the window says it failed and keeps the presets in its slots
// and in the settings, as the camera keeps them.
void TestMainFlows::failedFactoryResetKeepsThePresets()
{
    // The factory-reset command as the camera's firmware names it: camera set 1, id 0x3C4.
    constexpr uint16_t kFactoryResetCommand = 0x13C4;
    QVERIFY(oneCamera());
    w().presetBtnList.at(1)->click();
    QVERIFY(w().presetBtnList.at(1)->used);
    QCOMPARE(m_camera->presets().size(), 1);
    m_camera->updateFaults([](sim::SimFaults& f) {
        sim::SimCommandFailure refusal;
        refusal.command = kFactoryResetCommand;
        refusal.count = sim::SimCountedFault::always();
        f.commandFailures.append(refusal);
    });
    FlowUser user;
    w().onRestoreFactorySetting();
    m_camera->clearFaults();
    QVERIFY2(user.saw(kResetFailed), qPrintable(user.texts.join('|')));
    QVERIFY(w().presetBtnList.at(1)->used);
    QCOMPARE(w().presetBtnList.at(1)->text(), QStringLiteral("Preset Location 2"));
    QVERIFY(GlobalParams::get().getPreposParam(m_sn, 1).used);
    QCOMPARE(m_camera->presets().size(), 1);
}

// The box names the archive saved and its folder; the camera, restarted at the end, is the
// current one again when it is back, though another camera was current while it was away.
void TestMainFlows::logExportOverUvc()
{
    QVERIFY(oneCamera());
    MainWindowRig& rig = MainWindowRig::instance();
    const QString other = uniqueSerial("STAYS");
    rig.attach(QStringLiteral("sela"), other);
    QVERIFY(rig.waitForBound(2));
    QCOMPARE(w().camera.sn, m_sn);
    QVERIFY(m_camera->putFile(QStringLiteral("/log/exported.log"), QByteArray("camera log\n")));
    const QStringList before =
        QDir(logFolder()).entryList({QStringLiteral("*.tar.gz")}, QDir::Files);
    FlowUser user;
    w().onExportLog();
    QVERIFY(user.saw(QStringLiteral("Please wait and keep the device connected!")));
    const QStringList after =
        QDir(logFolder()).entryList({QStringLiteral("*.tar.gz")}, QDir::Files);
    QCOMPARE(after.size(), before.size() + 1);
    QString saved;
    for (const QString& name : after) {
        if (!before.contains(name))
            saved = name;
    }
    QString folder = logFolder();
    if (folder.startsWith(QDir::homePath() + QLatin1Char('/')))
        folder = QLatin1Char('~') + folder.mid(QDir::homePath().size());
    const QString success = QStringLiteral(
                                "Extract the log file successfully!\n\nSaved as %1 in the "
                                "folder %2.")
                                .arg(saved, folder);
    QTRY_VERIFY_WITH_TIMEOUT(rig.device(m_sn) && w().camera.sn == m_sn, 20000);
    QVERIFY(w().markedDevSn.isEmpty());
    QVERIFY2(user.saw(success), qPrintable(user.texts.join('|') + " / " + success));
}

void TestMainFlows::logExportCancelled()
{
    QVERIFY(oneCamera());
    const int before = logArchives();
    FlowUser user({false});
    w().onExportLog();
    QCOMPARE(user.texts.size(), 1);
    QCOMPARE(logArchives(), before);
}

void TestMainFlows::logExportCameraLeaves()
{
    QVERIFY(oneCamera());
    MainWindowRig& rig = MainWindowRig::instance();
    const int before = logArchives();
    FlowUser user;
    user.onShown = [&](const QString& text) {
        if (text.contains(QLatin1String("during the log export"))) {
            rig.detach(m_camera);
            QVERIFY(rig.waitForBound(0));
        }
    };
    w().onExportLog();
    QVERIFY(user.saw(kNoDevice));
    QVERIFY(!user.saw(QStringLiteral("Please wait and keep the device connected!")));
    QCOMPARE(logArchives(), before);
}

void TestMainFlows::logExportPathByVersion_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("upgradeMethod");
    QTest::addColumn<bool>("overNetwork");
    QTest::newRow("1.0.2.6 over the network") << "1.0.2.6" << 0 << true;
    QTest::newRow("1.0.2.7 over UVC") << "1.0.2.7" << 0 << false;
    QTest::newRow("upgrade_method 1 over the network") << "" << 1 << true;
}

// The network path asks the camera to prepare its log and to go over to network mode at its
// own address; a camera that never comes back in network mode (none does on Linux) ends in the
// failure text after the wait.
void TestMainFlows::logExportPathByVersion()
{
    QFETCH(QString, firmware);
    QFETCH(int, upgradeMethod);
    QFETCH(bool, overNetwork);
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    m_sn = uniqueSerial("LOGPATH");
    m_camera = rig.attach(QStringLiteral("vuro"), m_sn, firmware);
    QVERIFY(rig.waitForBound(1));
    m_camera->setTimeScale(kCameraTimeScale);
    QVERIFY(m_camera->putFile(QStringLiteral("/log/exported.log"), QByteArray("camera log\n")));
    GlobalParams::get().upgrade_method = upgradeMethod;
    const auto restore = qScopeGuard([] { GlobalParams::get().upgrade_method = 0; });
    const QString address = rig.device(m_sn)->devIp();
    const int before = logArchives();
    FlowUser user;
    w().onExportLog();
    QVERIFY(user.saw(QStringLiteral("Please wait and keep the device connected!")));
    const QList<sim::SimRequestRecord> addressChanges =
        recorded(sim::SimRequestRecord::AddressChange);
    if (overNetwork) {
        QVERIFY2(user.saw(kLogFailed), qPrintable(user.texts.join('|')));
        QCOMPARE(recorded(sim::SimRequestRecord::LogPreparation).size(), 2);
        QCOMPARE(addressChanges.size(), 1);
        QCOMPARE(addressChanges.first().address, address);
        QCOMPARE(logArchives(), before);
        QVERIFY(w().markedDevSn.isEmpty());
    } else {
        QVERIFY2(user.texts.last().startsWith(QStringLiteral("Extract the log file successfully!")),
                 qPrintable(user.texts.join('|')));
        QVERIFY(addressChanges.isEmpty());
        QCOMPARE(logArchives(), before + 1);
    }
}

void TestMainFlows::cloudUpgradeUpToDate()
{
    QVERIFY(oneCamera());
    QVERIFY(serve());
    MainWindowRig::instance().device(m_sn)->setLatestFwVersion(
        QLatin1String(m_camera->model().defaultFirmware));
    FlowUser user;
    w().onFirmwareUpgrade();
    QCOMPARE(user.texts.size(), 2);
    QVERIFY(m_cloud->requestsTo(QStringLiteral("/packages/package.bin")).isEmpty());
}

void TestMainFlows::cloudUpgradeCancelled_data()
{
    QTest::addColumn<QList<bool>>("plan");
    QTest::addColumn<int>("boxes");
    QTest::newRow("no to the warning") << QList<bool>{false} << 1;
    QTest::newRow("no to the offer") << QList<bool>{true, false} << 2;
}

void TestMainFlows::cloudUpgradeCancelled()
{
    QFETCH(QList<bool>, plan);
    QFETCH(int, boxes);
    QVERIFY(oneCamera());
    QVERIFY(serve());
    MainWindowRig::instance().device(m_sn)->setLatestFwVersion(QStringLiteral("9.9.9.9"));
    FlowUser user(plan);
    w().onFirmwareUpgrade();
    QCOMPARE(user.texts.size(), boxes);
    QTest::qWait(100);
    QVERIFY(m_cloud->requestsTo(QStringLiteral("/packages/package.bin")).isEmpty());
}

void TestMainFlows::cloudUpgradeDownloadFails()
{
    QVERIFY(oneCamera());
    QVERIFY(serve({QStringLiteral("--fault"), QStringLiteral("download-404")}));
    MainWindowRig::instance().device(m_sn)->setLatestFwVersion(QStringLiteral("9.9.9.9"));
    FlowUser user;
    w().onFirmwareUpgrade();
    QVERIFY2(user.saw(QStringLiteral("Download error!")), qPrintable(user.texts.join('|')));
    // No upgrade dialog followed the failed download.
    QVERIFY(!user.texts.last().contains(QLatin1String("Do not disconnect")));
}

// The camera leaves while the user reads the offer: the flow ends with a message and neither
// downloads nor upgrades anything.
void TestMainFlows::cloudUpgradeCameraLeavesAtTheOffer()
{
    QVERIFY(oneCamera());
    QVERIFY(serve());
    MainWindowRig& rig = MainWindowRig::instance();
    rig.device(m_sn)->setLatestFwVersion(QStringLiteral("9.9.9.9"));
    FlowUser user;
    bool left = false;
    user.onShown = [&](const QString& text) {
        if (text.startsWith(QLatin1String("New firmware is available"))) {
            left = true;
            rig.detach(m_camera);
            QVERIFY(rig.waitForBound(0));
        }
    };
    w().onFirmwareUpgrade();
    QVERIFY(left);
    QVERIFY2(user.saw(kNoDevice), qPrintable(user.texts.join('|')));
    QTest::qWait(100);
    QVERIFY(m_cloud->requestsTo(QStringLiteral("/packages/package.bin")).isEmpty());
}

// The download the user accepted arrives whole and verified, and goes to the camera over UVC:
// the camera comes back running the package's version.
void TestMainFlows::cloudUpgradeDownloadsAndUpgrades()
{
    QVERIFY(oneCamera());
    const QString version = QStringLiteral("1.4.0.0");
    const QString path = packageFile(version, QStringLiteral("cloud"));
    QVERIFY(!path.isEmpty());
    QVERIFY(m_cloud->configure({QStringLiteral("--package"), path, QStringLiteral("--offer"),
                                QStringLiteral("version=") + version}));
    MainWindowRig::instance().device(m_sn)->setLatestFwVersion(version);
    FlowUser user;
    w().onFirmwareUpgrade();
    QVERIFY2(user.saw(kSucceeded), qPrintable(user.texts.join('|')));
    QVERIFY(user.windows.contains(QStringLiteral("DownloadProgress")));
    QVERIFY(user.windows.contains(kUvcDialog));
    QCOMPARE(m_camera->firmwareVersion(), version);
    QFile served(path);
    QVERIFY(served.open(QIODevice::ReadOnly));
    QVERIFY(m_camera->firmwarePackage() == served.readAll());
}

// With upgrade_method 1 the downloaded package goes by the network path: the camera is asked to
// fetch it from the local service (one request is enough when the camera takes it), and the
// network-upgrade dialog waits for its reports.
void TestMainFlows::cloudUpgradeOverTheNetwork()
{
    QVERIFY(oneCamera());
    const QString version = QStringLiteral("1.4.0.0");
    const QString path = packageFile(version, QStringLiteral("cloud-network"));
    QVERIFY(m_cloud->configure({QStringLiteral("--package"), path, QStringLiteral("--offer"),
                                QStringLiteral("version=") + version}));
    MainWindowRig::instance().device(m_sn)->setLatestFwVersion(version);
    GlobalParams::get().upgrade_method = 1;
    const auto restore = qScopeGuard([] { GlobalParams::get().upgrade_method = 0; });
    const QString original = m_camera->firmwareVersion();
    m_camera->clearRequestRecords();
    FlowUser user;
    closeNetworkDialogs(user);
    w().onFirmwareUpgrade();
    QVERIFY2(user.windows.contains(kNetworkDialog), qPrintable(user.windows.join('|')));
    QVERIFY(!user.windows.contains(kUvcDialog));
    QTRY_COMPARE(recorded(sim::SimRequestRecord::UpgradeRequest).size(), 1);
    QCOMPARE(m_camera->firmwareVersion(), original);
}

void TestMainFlows::manualUpgradeCancelled()
{
    QVERIFY(oneCamera());
    FlowUser user;
    w().onManualUpgrade();
    QCOMPARE(user.texts.size(), 2);
    QVERIFY(user.texts.last().startsWith(QLatin1String("[file dialog]")));
}

void TestMainFlows::manualUpgradeInvalidPackage()
{
    QVERIFY(oneCamera());
    const QString path = m_files.filePath(QStringLiteral("not-a-package.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a package");
    file.close();
    FlowUser user;
    user.chosenPath = path;
    w().onManualUpgrade();
    QCOMPARE(user.texts.last(), kInvalid);
    QVERIFY(w().markedDevSn.isEmpty());
}

void TestMainFlows::manualUpgradeCameraLeaves()
{
    QVERIFY(oneCamera());
    MainWindowRig& rig = MainWindowRig::instance();
    FlowUser user;
    user.onShown = [&](const QString& text) {
        if (text.contains(QLatin1String("during the upgrade"))) {
            rig.detach(m_camera);
            QVERIFY(rig.waitForBound(0));
        }
    };
    w().onManualUpgrade();
    QVERIFY(user.saw(kNoDevice));
    for (const QString& text : user.texts)
        QVERIFY(!text.startsWith(QLatin1String("[file dialog]")));
}

// The installer is downloaded into the chosen folder and never opened: the folder is shown,
// and the window stays.
void TestMainFlows::abandonedManualUpgradeLeavesNoMark_data()
{
    QTest::addColumn<bool>("chooses");
    QTest::newRow("file dialog cancelled") << false;
    QTest::newRow("package invalid") << true;
}

// A manual upgrade that never started leaves nothing behind: when its camera is plugged in
// again later, the camera the user chose meanwhile stays current.
void TestMainFlows::abandonedManualUpgradeLeavesNoMark()
{
    QFETCH(bool, chooses);
    QVERIFY(oneCamera());
    MainWindowRig& rig = MainWindowRig::instance();
    const QString other = uniqueSerial("CHOSEN");
    rig.attach(QStringLiteral("vuro"), other);
    QVERIFY(rig.waitForBound(2));
    QCOMPARE(w().camera.sn, m_sn);
    FlowUser user;
    if (chooses)
        user.chosenPath = packageFile(QStringLiteral("1.4.0.0"), QStringLiteral("broken"), true);
    w().onManualUpgrade();
    QVERIFY(user.texts.last().startsWith(chooses ? kInvalid : QStringLiteral("[file dialog]")));

    w().onDevSelectedChanged(rig.buttonOf(other));
    rig.detach(m_camera);
    QVERIFY(rig.waitForBound(1));
    m_camera = rig.attach(QStringLiteral("vuro"), m_sn);
    QVERIFY(rig.waitForBound(2));
    QCOMPARE(w().camera.sn, other);
}

void TestMainFlows::manualPackageTakesThePathOfItsVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("upgradeMethod");
    QTest::addColumn<bool>("overUvc");
    QTest::newRow("1.0.2.7 over UVC") << "1.0.2.7" << 0 << true;
    QTest::newRow("1.0.2.6 over the network") << "1.0.2.6" << 0 << false;
    QTest::newRow("upgrade_method 1 over the network") << "1.0.2.7" << 1 << false;
}

// The chosen package is verified, stored, and installed by the path its version and the
// setting choose: over UVC the camera comes back running it; over the network the camera is
// asked to fetch it from the local service. (The box that says it is being verified may close
// before the user's look finds it: closingTheVerifyingBoxStoresNothing holds it open.)
void TestMainFlows::manualPackageTakesThePathOfItsVersion()
{
    QFETCH(QString, version);
    QFETCH(int, upgradeMethod);
    QFETCH(bool, overUvc);
    QVERIFY(oneCamera());
    QVERIFY(emptyStore());
    const QString original = m_camera->firmwareVersion();
    const QString address = MainWindowRig::instance().device(m_sn)->devIp();
    const QString path = packageFile(version, QStringLiteral("chosen"));
    QVERIFY(!path.isEmpty());
    GlobalParams::get().upgrade_method = upgradeMethod;
    const auto restore = qScopeGuard([] { GlobalParams::get().upgrade_method = 0; });
    m_camera->clearRequestRecords();
    FlowUser user;
    manualUpgrade(user, path);

    QVERIFY(user.windows.contains(overUvc ? kUvcDialog : kNetworkDialog));
    QVERIFY(!user.windows.contains(overUvc ? kNetworkDialog : kUvcDialog));
    QVERIFY(w().markedDevSn.isEmpty());
    if (overUvc) {
        QVERIFY2(user.saw(kSucceeded), qPrintable(user.texts.join('|')));
        QCOMPARE(m_camera->firmwareVersion(), version);
        return;
    }
    QTRY_COMPARE(recorded(sim::SimRequestRecord::UpgradeRequest).size(), 1);
    const QList<sim::SimRequestRecord> upgradeRequests =
        recorded(sim::SimRequestRecord::UpgradeRequest);
    QCOMPARE(m_camera->firmwareVersion(), original);
    // The local service's address: the camera's own with 20 as its last part.
    QStringList server = address.split(QLatin1Char('.'));
    server.last() = QStringLiteral("20");
    QCOMPARE(upgradeRequests.first().address, server.join(QLatin1Char('.')));
    QCOMPARE(int(upgradeRequests.first().port), int(GlobalParams::get().host_port));
    QVERIFY(QFile::exists(QDir(firmwareStore()).filePath(QFileInfo(path).fileName())));
}

// A damaged copy of a package stayed in the store under the package's name (an attempt of
// old): choosing the good file of that name replaces it, and a damaged choice stores nothing.
void TestMainFlows::goodPackageReplacesADamagedOneOfTheSameName()
{
    QVERIFY(oneCamera());
    const QString version = QStringLiteral("1.4.0.0");
    const QString damaged = packageFile(version, QStringLiteral("damaged"), true);
    const QString good = packageFile(version, QStringLiteral("good"));
    const QString name = QFileInfo(good).fileName();
    QVERIFY(emptyStore());
    QVERIFY(QFile::copy(damaged, QDir(firmwareStore()).filePath(name)));
    {
        FlowUser user;
        manualUpgrade(user, damaged);
        QCOMPARE(user.texts.last(), kInvalid);
    }
    // The damaged copy already there is not the chooser's doing; nothing else was added.
    QCOMPARE(storeEntries(), QStringList{name});
    QFile::remove(QDir(firmwareStore()).filePath(name));
    {
        FlowUser user;
        manualUpgrade(user, damaged);
        QCOMPARE(user.texts.last(), kInvalid);
    }
    QCOMPARE(storeEntries(), QStringList());

    QVERIFY(QFile::copy(damaged, QDir(firmwareStore()).filePath(name)));
    FlowUser user;
    manualUpgrade(user, good);
    QVERIFY2(user.saw(kSucceeded), qPrintable(user.texts.join('|')));
    QCOMPARE(m_camera->firmwareVersion(), version);
}

// The chosen file is a pipe, written to only after the user closed the box that says it is
// being checked: the window went on meanwhile, nobody is told the package is invalid, and
// nothing is stored or installed.
void TestMainFlows::closingTheVerifyingBoxStoresNothing()
{
    QVERIFY(oneCamera());
    QVERIFY(emptyStore());
    const QString good = packageFile(QStringLiteral("1.4.0.0"), QStringLiteral("piped"));
    QFile source(good);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    QVERIFY(QFile::remove(good));
    QVERIFY(::mkfifo(QFile::encodeName(good).constData(), 0600) == 0);
    std::thread writer;
    FlowUser user;
    user.onWindow = [&](QWidget* window) {
        auto* text = window->findChild<QLabel*>(QStringLiteral("lbContent"));
        if (!text || text->text() != kVerifying)
            return;
        window->close();
        writer = std::thread([good, bytes] {
            QFile pipe(good);
            if (pipe.open(QIODevice::WriteOnly))
                pipe.write(bytes);
        });
    };
    user.chosenPath = good;
    w().onManualUpgrade();
    writer.join();
    QVERIFY2(user.saw(kVerifying), qPrintable(user.texts.join('|')));
    QVERIFY(!user.saw(kInvalid));
    QVERIFY(!user.windows.contains(kUvcDialog));
    QCOMPARE(storeEntries(), QStringList());
}

void TestMainFlows::applicationUpdateShowsTheFolder()
{
    QVERIFY(oneCamera());
    QVERIFY(serve());
    QTemporaryDir target;
    OpenedUrls opened;
    FlowUser user;
    user.chosenPath = target.path();
    w().show();
    w().onInfoFromServer(QJsonObject{{"version", "99.0.0.0"}});
    QVERIFY2(user.texts.size() >= 3, qPrintable(user.texts.join('|')));
    QVERIFY(user.texts.first().startsWith(QLatin1String("New software is available: 99.0.0.0!")));
    QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(target.path())});
    QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 1);
    QVERIFY(w().isVisible());
}

void TestMainFlows::applicationUpdateDeclined()
{
    QVERIFY(oneCamera());
    QVERIFY(serve());
    OpenedUrls opened;
    FlowUser user({false});
    w().onInfoFromServer(QJsonObject{{"version", "99.0.0.0"}});
    QVERIFY2(user.texts.size() == 1, qPrintable(user.texts.join('|')));
    QTest::qWait(100);
    QVERIFY(m_cloud->requestsTo(QStringLiteral("/packages/package.bin")).isEmpty());
    QVERIFY(opened.urls.isEmpty());
}

// An offer that was declined is made again by the settings panel's button, from the answer
// kept, without asking the cloud again.
void TestMainFlows::applicationUpdateIsOfferedAgain()
{
    QVERIFY(oneCamera());
    QVERIFY(serve());
    FlowUser user({false, false});
    w().onInfoFromServer(QJsonObject{{"version", "99.0.0.2"}});
    QTRY_COMPARE(user.texts.size(), 1);
    w().onSoftwareUpgrade();
    QTRY_COMPARE(user.texts.size(), 2);
    QVERIFY(user.texts.last().startsWith(QLatin1String("New software is available: 99.0.0.2!")));
    QTest::qWait(100);
    QVERIFY(m_cloud->requestsTo(QStringLiteral("/firmware/dev_query/")).isEmpty());
}

// An answer naming the running version is kept, but neither offered nor shown in the panel.
void TestMainFlows::applicationUpdateOfTheRunningVersionIsKept()
{
    QVERIFY(oneCamera());
    const QJsonObject answer{{"version", GlobalParams::getPcSoftwareVer()}};
    // An offer of an earlier test of this process may have shown it.
    w().settingsPanel->panel()->enableSoftwareUpgrade(false);
    FlowUser user;
    w().onInfoFromServer(answer);
    QTest::qWait(100);
    QVERIFY2(user.texts.isEmpty(), qPrintable(user.texts.join('|')));
    QCOMPARE(w().appUpdateInfo, answer);
    QVERIFY(!w().settingsPanel->panel()
                 ->findChild<QWidget*>(QStringLiteral("pbSoftwareUpdate"))
                 ->isVisibleTo(w().settingsPanel->panel()));
}

// An application update arrives while a download runs: the running download is not touched,
// and the offer is made once the flow has ended.
void TestMainFlows::secondOfferWaitsForTheRunningFlow()
{
    QVERIFY(oneCamera());
    QVERIFY(serve({QStringLiteral("--fault"), QStringLiteral("download-slow"),
                   QStringLiteral("--delay-ms"), QStringLiteral("100"),
                   QStringLiteral("--chunk-size"), QStringLiteral("60000")}));
    QTemporaryDir target;
    OpenedUrls opened;
    FlowUser user({true, false});
    user.chosenPath = target.path();
    bool offeredAgain = false;
    bool secondAfterTheFirst = false;
    user.onShown = [&](const QString& text) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!offeredAgain && modal && modal->findChild<QLabel*>(QStringLiteral("lbInfo"))) {
            offeredAgain = true;
            w().onInfoFromServer(QJsonObject{{"version", "99.0.0.1"}});
        }
        if (text.startsWith(QLatin1String("New software is available: 99.0.0.1")))
            secondAfterTheFirst = !opened.urls.isEmpty();
    };
    w().onInfoFromServer(QJsonObject{{"version", "99.0.0.0"}});
    QVERIFY(offeredAgain);
    // The first download completed and its folder was shown ...
    QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(target.path())});
    QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 1);
    // ... and only then was the second offer made (and declined).
    QTRY_COMPARE(user.texts.filter(QStringLiteral("New software is available")).size(), 2);
    QVERIFY(secondAfterTheFirst);
}

QTEST_MAIN(TestMainFlows)
#include "tst_mainflows.moc"

// Every window of the application in each of the six interface languages, with the fonts the
// application sets and two simulated cameras attached: each window is photographed into
// <build>/tests/screens/languages/<language>/ for a person to look at, and no text of it may be
// cut, collide with a neighbour or leave its button. Dialogs that run their own event loop are
// caught while they are open, photographed and answered.

#include "tests/support/TestSupport.h"
#include "tests/support/TranslationFile.h"
#include "tests/vistrel/ShownTexts.h"
#include "tests/vistrel/TextFit.h"
#include "tests/vistrel/mainwindow/MainWindowRig.h"

#include "comm/GlobalParams.h"
#include "download/PkgDownloader.h"
#include "main/AppFonts.h"
#include "sim/faults/SimFaults.h"
#include "uicomm/DownloadProgress.h"
#include "uicomm/MsgInfoUi.h"
#include "uicomm/MsgProgressUi.h"
#include "uicomm/UpgradeProgress.h"
#include "uicomm/UvcUpgradeProgress.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/upgrade/ProgressCodes.h"
#include "uvc/upgrade/UpgradeTexts.h"
#include "uvc/upgrade/UpgradeTimings.h"
#include "vistrel/dialogs/GimbalCtrlPanel.h"
#include "vistrel/dialogs/ZoomCtrlPanel.h"
#include "vistrel/imagesettings/AntiFlicker.h"
#include "vistrel/imagesettings/CamSettings.h"
#include "vistrel/mainwindow/DevButton.h"
#include "vistrel/mainwindow/DevSleep.h"
#include "vistrel/mainwindow/MainUserUi.h"
#include "vistrel/mainwindow/PresetPosition.h"
#include "vistrel/mainwindow/SettingsPanelHost.h"
#include "vistrel/settings/ScreenMode.h"
#include "vistrel/settings/TrackingMode.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>

using namespace vexa::pc;

namespace {

struct LanguageRow
{
    const char* code;
    int type;
};
const LanguageRow kLanguages[] = {{"en_US", 0}, {"zh_CN", 1}, {"zh_HK", 2},
                                  {"jp_JP", 3}, {"ge_GE", 4}, {"es_ES", 5}};

// The English texts a window must not show in `language`: every source text that the language
// translates differently, unless the language also uses it as the translation of another text.
QSet<QString> englishLeftovers(const QString& language)
{
    QSet<QString> sources;
    QSet<QString> translations;
    if (language == QLatin1String("en_US"))
        return sources;
    const test::TranslationFile file = test::readTranslationFile(test::translationPath(language));
    for (const test::TranslationMessage& message : file.messages) {
        translations.insert(message.translation);
        if (!message.translation.isEmpty() && message.translation != message.source)
            sources.insert(message.source);
    }
    // The language popup names every language in that language.
    sources.remove(QStringLiteral("English"));
    return sources - translations;
}

// Photographs and checks windows of one language.
class Album
{
public:
    explicit Album(const QString& language)
        : m_dir(test::binaryDir() + QStringLiteral("/tests/screens/languages/") + language)
        , m_leftovers(englishLeftovers(language))
    {
        QDir().mkpath(m_dir);
    }

    void take(QWidget* window, const QString& name)
    {
        QCoreApplication::processEvents();
        // Qt lays out its own file dialog; it is photographed, not measured.
        const bool measured = !qobject_cast<QFileDialog*>(window);
        // A window that has just grown is judged once the window system has given it its new
        // size (on a busy machine an answer to an earlier resize may come in between), or after
        // the wait.
        const bool fits = !measured
                          || QTest::qWaitFor(
                              [window] { return test::textFitProblems(window).isEmpty(); }, 3000);
        window->grab().save(QStringLiteral("%1/%2.png").arg(m_dir, name));
        for (const QString& text : test::shownTexts(window)) {
            if (m_leftovers.contains(text))
                m_problems << QStringLiteral("%1: \"%2\" is still in English").arg(name, text);
        }
        if (fits)
            return;
        for (const QString& problem : test::textFitProblems(window))
            m_problems << name + QStringLiteral(": ") + problem;
    }

    // Shows a window that is not shown yet, photographs it and hides it again.
    void takeShown(QWidget* window, const QString& name)
    {
        QVERIFY(window);
        const bool wasVisible = window->isVisible();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        take(window, name);
        if (!wasVisible)
            window->hide();
    }

    QStringList problems() const { return m_problems; }

private:
    QString m_dir;
    QSet<QString> m_leftovers;
    QStringList m_problems;
};

// While it lives, photographs each message box, input dialog, menu and file dialog that opens,
// and each new text a message box shows, then answers it: the next answer of the script when it
// has one (true = Yes), else No where there is a No, else Yes. A file dialog is given `file`.
class ModalCatcher
{
public:
    ModalCatcher(Album& album, QString name, QList<bool> script = {}, QString file = {})
        : m_album(album)
        , m_name(std::move(name))
        , m_script(std::move(script))
        , m_file(std::move(file))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(30);
    }

    int caught() const { return m_count; }

private:
    void poll()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            if (auto* box = qobject_cast<MsgInfoUi*>(window))
                onBox(box);
            else if (qobject_cast<QInputDialog*>(window) || qobject_cast<QMenu*>(window))
                onOnce(window, [window] { window->close(); });
            else if (auto* files = qobject_cast<QFileDialog*>(window))
                onOnce(window, [this, files] {
                    // As a person types it: the dialog takes a whole path in its name field.
                    files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(m_file);
                    QMetaObject::invokeMethod(files, "accept");
                });
            else if (auto* message = qobject_cast<QMessageBox*>(window))
                onOnce(window, [message] { message->close(); });
        }
    }

    QString nextName() { return QStringLiteral("%1-%2").arg(m_name).arg(++m_count); }

    void onOnce(QWidget* window, const std::function<void()>& answer)
    {
        if (m_seen.contains(window))
            return;
        m_seen.append(window);
        m_album.take(window, nextName());
        QTimer::singleShot(0, window, answer);
    }

    void onBox(MsgInfoUi* box)
    {
        const QString text = box->findChild<QLabel*>(QStringLiteral("lbContent"))->text();
        if (m_texts.value(box) == text)
            return;
        m_texts.insert(box, text);
        m_album.take(box, nextName());
        auto* yes = box->findChild<QPushButton*>(QStringLiteral("pbYes"));
        auto* no = box->findChild<QPushButton*>(QStringLiteral("pbNo"));
        if (!yes->isEnabled())
            return;  // a box that waits for the camera; its next text is answered
        const bool noShown = no && no->isVisible();
        const bool sayYes = (m_script.isEmpty() ? !noShown : m_script.takeFirst()) || !noShown;
        QTimer::singleShot(0, sayYes ? yes : no, &QPushButton::click);
    }

    Album& m_album;
    QString m_name;
    QList<bool> m_script;
    QString m_file;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_seen;
    QHash<QWidget*, QString> m_texts;
    int m_count = 0;
};

template <typename T>
T* topLevel()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(window))
            return found;
    }
    return nullptr;
}

QWidget* topLevelNamed(const char* className)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits(className))
            return window;
    }
    return nullptr;
}

// The popups of the settings panel become children of the row they open from.
QWidget* panelPopup(SystemSettingUi* panel, const char* className)
{
    for (QWidget* widget : panel->findChildren<QWidget*>()) {
        if (widget->inherits(className))
            return widget;
    }
    return topLevelNamed(className);
}

}  // namespace

class TestLanguageScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowsWithoutCamera_data() { addLanguageRows(); }
    void windowsWithoutCamera();
    void windowsWithCameras_data() { addLanguageRows(); }
    void windowsWithCameras();
    void logExport_data() { addLanguageRows(); }
    void logExport();
    void progressDialogs_data() { addLanguageRows(); }
    void progressDialogs();

private:
    static void addLanguageRows();
    void switchLanguage(int type);
    void mainWindowShots(Album& album);
    void panelShots(Album& album);
    void popupShots(Album& album);
    void dialogShots(Album& album);
    void initialPositionShots(Album& album);
    void mainFlowShots(Album& album);
    void silentCameraShots(Album& album);
    void panelFlowShots(Album& album);

    test::MainWindowRig* m_rig = nullptr;
    std::shared_ptr<sim::SimCamera> m_vuro;
    std::shared_ptr<sim::SimCamera> m_sela4k;
    QString m_notAPackage;
};

void TestLanguageScreens::addLanguageRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("type");
    for (const LanguageRow& row : kLanguages)
        QTest::newRow(row.code) << QString::fromLatin1(row.code) << row.type;
}

void TestLanguageScreens::initTestCase()
{
    // The application font as the application sets it; no font files are shipped.
    QApplication::setFont(AppFonts::font(AppFonts::choose(test::binaryDir() + "/font")));
    m_rig = &test::MainWindowRig::instance();
    QVERIFY(m_rig->clear());
    m_rig->window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_rig->window()));
    m_notAPackage = test::binaryDir() + QStringLiteral("/tests/screens/not-a-package.bin");
    QDir().mkpath(test::binaryDir() + QStringLiteral("/tests/screens"));
    QVERIFY(test::writeFile(m_notAPackage, QByteArray(512, 'x')));
}

void TestLanguageScreens::cleanupTestCase()
{
    if (!m_rig)
        return;
    switchLanguage(0);
    m_rig->clear();
    m_rig->stop();
}

// The window loads the translation file from ../language beside the executable, as in the
// application (this test runs from a folder that has the build's translations there).
void TestLanguageScreens::switchLanguage(int type)
{
    m_rig->window().onChangeLanguage(type);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCoreApplication::processEvents();
}

void TestLanguageScreens::windowsWithoutCamera()
{
    QFETCH(QString, language);
    QFETCH(int, type);
    QVERIFY(m_rig->clear());
    switchLanguage(type);
    Album album(language);
    MainUserUi& window = m_rig->window();
    window.on_pbCameraCtrl_clicked();
    album.take(&window, QStringLiteral("main-no-camera"));
    {
        ModalCatcher catcher(album, QStringLiteral("box-no-device"));
        window.onFirmwareUpgrade();
        QCOMPARE(catcher.caught(), 1);
    }
    QVERIFY2(album.problems().isEmpty(), qPrintable(album.problems().join(QLatin1Char('\n'))));
}

void TestLanguageScreens::windowsWithCameras()
{
    QFETCH(QString, language);
    QFETCH(int, type);
    if (!m_vuro) {
        m_vuro = m_rig->attach(QStringLiteral("vuro"));
        m_sela4k = m_rig->attach(QStringLiteral("sela4k"));
        QVERIFY(m_rig->waitForBound(2));
    }
    switchLanguage(type);
    Album album(language);
    mainWindowShots(album);
    mainFlowShots(album);
    panelShots(album);
    popupShots(album);
    dialogShots(album);
    panelFlowShots(album);
    QVERIFY2(album.problems().isEmpty(), qPrintable(album.problems().join(QLatin1Char('\n'))));
}

void TestLanguageScreens::mainWindowShots(Album& album)
{
    MainUserUi& window = m_rig->window();
    window.on_pbCameraCtrl_clicked();
    window.onDevSelectedChanged(m_rig->buttonOf(m_vuro->serial()));
    QTRY_COMPARE(window.camera.sn, m_vuro->serial());
    // One stored preset shows its default name in the language of the moment.
    if (!window.presetBtnList.first()->used)
        QVERIFY(window.onPresetPositionAdd(0));
    m_rig->feedStatus(test::MainWindowRig::status(1, 0, false));
    album.take(&window, QStringLiteral("main"));
    m_rig->feedStatus(test::MainWindowRig::status(1, 0, true));
    album.take(&window, QStringLiteral("main-locked"));
    album.takeShown(window.devSleep, QStringLiteral("sleep-overlay"));
    // A context menu pops up without a loop of its own; it is photographed before the rename
    // dialog (which closes it) opens.
    {
        ModalCatcher catcher(album, QStringLiteral("menu-device"));
        DevButton* button = m_rig->buttonOf(m_vuro->serial());
        button->showMenu(QPoint(10, 10));
        QTRY_COMPARE(catcher.caught(), 1);
        button->actionRename();
        QCOMPARE(catcher.caught(), 2);
    }
    {
        ModalCatcher catcher(album, QStringLiteral("menu-preset"));
        PresetPosition* preset = window.presetBtnList.first();
        preset->showMenu(QPoint(10, 10));
        QTRY_COMPARE(catcher.caught(), 1);
        preset->actionRename();
        QCOMPARE(catcher.caught(), 2);
    }
}

void TestLanguageScreens::mainFlowShots(Album& album)
{
    MainUserUi& window = m_rig->window();
    const auto run = [&](const QString& name, const std::function<void()>& flow,
                         QList<bool> script = {}) {
        ModalCatcher catcher(album, name, std::move(script), m_notAPackage);
        flow();
        QVERIFY2(catcher.caught() > 0, qPrintable(name));
    };
    run(QStringLiteral("box-preset-help"), [&] { window.on_pbPresetPositionHelp_clicked(); });
    run(QStringLiteral("box-preset-pitch"), [&] { window.presetIsValid(-7012, 0); });
    run(QStringLiteral("box-preset-pan"), [&] { window.presetIsValid(0, 15234); });
    run(QStringLiteral("box-old-firmware"), [&] {
        window.onPromptDevUpgrade(QStringLiteral("1.0.2.1"), QStringLiteral("1.0.5.1"),
                                  QStringLiteral("1.0.5.1"));
    });
    run(QStringLiteral("box-upgrade-help"), [&] { window.onUpgradeHelp(); });
    // The firmware check knows no newer firmware, the camera's own, or a newer one.
    const auto device = m_rig->device(m_vuro->serial());
    const QStringList latest{QString(), device->fwVersion(), QStringLiteral("9.9.9.9")};
    for (int i = 0; i < latest.size(); ++i) {
        device->setLatestFwVersion(latest[i]);
        run(QStringLiteral("box-firmware-upgrade-%1").arg(i), [&] { window.onFirmwareUpgrade(); },
            {true, false});
    }
    device->setLatestFwVersion(QString());
    run(QStringLiteral("box-export-log"), [&] { window.onExportLog(); });
    run(QStringLiteral("box-manual-upgrade"), [&] { window.onManualUpgrade(); }, {true});
    run(QStringLiteral("box-software-upgrade"), [&] {
        window.onInfoFromServer(
            QJsonObject{{QStringLiteral("version"), QStringLiteral("9.9.9.9")}});
    });
    run(QStringLiteral("box-factory-reset"), [&] { window.onRestoreFactorySetting(); }, {true});
    silentCameraShots(album);
}

// The camera stops answering: the window's mark, the box that says why an action did nothing
// and the factory reset that fails; then it answers again and the mark goes.
void TestLanguageScreens::silentCameraShots(Album& album)
{
    MainUserUi& window = m_rig->window();
    m_vuro->updateFaults([](sim::SimFaults& f) { f.dropReplies = sim::SimCountedFault::always(); });
    {
        ModalCatcher catcher(album, QStringLiteral("box-not-responding"));
        window.onPresetPositionAdd(1);
        QCOMPARE(catcher.caught(), 1);
    }
    album.take(&window, QStringLiteral("main-not-responding"));
    {
        ModalCatcher catcher(album, QStringLiteral("box-factory-reset-failed"), {true});
        window.onRestoreFactorySetting();
        QCOMPARE(catcher.caught(), 3);
    }
    m_vuro->updateFaults([](sim::SimFaults& f) { f.dropReplies = sim::SimCountedFault(); });
    auto* mark = window.findChild<QLabel*>(QStringLiteral("lbNotResponding"));
    QVERIFY(mark);
    QTRY_VERIFY_WITH_TIMEOUT(!mark->isVisible(), 10000);
}

// Agreed to, the log export waits for the camera and then reports. The camera restarts on the
// way, so this runs after the windows with cameras; its waits are shortened and the camera's
// clock runs fast.
void TestLanguageScreens::logExport()
{
    QFETCH(QString, language);
    QFETCH(int, type);
    QVERIFY(m_vuro);
    switchLanguage(type);
    Album album(language);
    MainUserUi& window = m_rig->window();
    window.onDevSelectedChanged(m_rig->buttonOf(m_vuro->serial()));
    QTRY_COMPARE(window.camera.sn, m_vuro->serial());
    QVERIFY(m_vuro->putFile(QStringLiteral("/log/exported.log"), QByteArray("camera log\n")));
    // A tenth: the limits that give up on a silent camera stay seconds long on a busy machine.
    QVERIFY(m_vuro->setTimeScale(10));
    UpgradeTimings::setPercent(10);
    {
        ModalCatcher catcher(album, QStringLiteral("box-export-log-done"), {true});
        window.onExportLog();
        QVERIFY(catcher.caught() >= 3);
    }
    UpgradeTimings::reset();
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->buttonOf(m_vuro->serial()) && m_rig->waitForBound(2), 20000);
    QVERIFY(m_vuro->setTimeScale(1));
    QVERIFY2(album.problems().isEmpty(), qPrintable(album.problems().join(QLatin1Char('\n'))));
}

// The panel in each model's layout: the 4K camera adds the screen-mode row. The 4K camera stays
// current, for the popups and dialogs that follow.
void TestLanguageScreens::panelShots(Album& album)
{
    MainUserUi& window = m_rig->window();
    const std::pair<QString, std::shared_ptr<sim::SimCamera>> cameras[] = {
        {QStringLiteral("vuro"), m_vuro}, {QStringLiteral("sela4k"), m_sela4k}};
    for (const auto& [model, camera] : cameras) {
        window.onDevSelectedChanged(m_rig->buttonOf(camera->serial()));
        QTRY_COMPARE(window.camera.sn, camera->serial());
        window.on_pbSystemSetting_clicked();
        SystemSettingUi* panel = window.settingsPanel->panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        panel->setDevState(true);
        panel->setDevAutoSleep(120);
        panel->enableSoftwareUpgrade(true);
        panel->findChild<QPushButton*>(QStringLiteral("pbFirmwareUpdate"))->show();
        // All rows at once, as on a screen tall enough.
        panel->resize(panel->width(), panel->maximumHeight());
        album.take(panel, QStringLiteral("settings-") + model);
    }
}

void TestLanguageScreens::popupShots(Album& album)
{
    SystemSettingUi* panel = m_rig->window().settingsPanel->panel();
    for (const char* popup : {"Language", "ForMoreUi"})
        album.takeShown(panelPopup(panel, popup), QStringLiteral("popup-") + popup);
    // The tick of the chosen entry takes room beside its text.
    auto* tracking = qobject_cast<TrackingMode*>(panelPopup(panel, "TrackingMode"));
    QVERIFY(tracking);
    for (int mode = 0; mode < 3; ++mode) {
        tracking->setUiTrackingMode(mode);
        album.takeShown(tracking, QStringLiteral("popup-TrackingMode-%1").arg(mode));
    }
    auto* screen = qobject_cast<ScreenMode*>(panelPopup(panel, "ScreenMode"));
    QVERIFY(screen);
    for (int mode = 0; mode < 2; ++mode) {
        screen->setScreenModeType(mode);
        album.takeShown(screen, QStringLiteral("popup-ScreenMode-%1").arg(mode));
    }
    tracking->setUiTrackingMode(0);
    screen->setScreenModeType(0);
    panel->hideSecondMenu();
}

// The dialogs of the settings panel, each built here for the current camera as the panel
// builds its own.
void TestLanguageScreens::dialogShots(Album& album)
{
    album.takeShown(topLevelNamed("HotKeyList"), QStringLiteral("hotkey-list"));
    CamSettings camSettings(m_rig->window().camera.sn, nullptr);
    camSettings.readAndShow();
    album.takeShown(&camSettings, QStringLiteral("camera-settings"));
    // The manual rows show while focus and exposure are not automatic.
    for (const char* toggle : {"on_pbAutoFocus_clicked", "on_pbAutoExposure_clicked"})
        QVERIFY(QMetaObject::invokeMethod(&camSettings, toggle));
    album.takeShown(&camSettings, QStringLiteral("camera-settings-manual"));
    for (const char* toggle : {"on_pbAutoFocus_clicked", "on_pbAutoExposure_clicked"})
        QVERIFY(QMetaObject::invokeMethod(&camSettings, toggle));
    camSettings.hide();
    // The other models show no HDR and focus rows.
    CamSettings otherModel(m_vuro->serial(), nullptr);
    otherModel.readAndShow();
    album.takeShown(&otherModel, QStringLiteral("camera-settings-vuro"));
    otherModel.hide();
    AntiFlicker antiFlicker(nullptr);
    album.takeShown(&antiFlicker, QStringLiteral("popup-anti-flicker"));
    ZoomCtrlPanel zoomFactor(nullptr);
    album.takeShown(&zoomFactor, QStringLiteral("gesture-zoom-factor"));
    initialPositionShots(album);
}

// The initial-position dialog, its help and its refusal of a start-up position beyond the
// recommended range (the gimbal is sent there first, on a camera clock that runs fast).
void TestLanguageScreens::initialPositionShots(Album& album)
{
    MainUserUi& window = m_rig->window();
    GimbalCtrlPanel dialog(nullptr);
    dialog.curDevSn = window.camera.sn;
    album.takeShown(&dialog, QStringLiteral("initial-position"));
    dialog.show();
    {
        ModalCatcher catcher(album, QStringLiteral("box-initial-position-help"));
        QVERIFY(QMetaObject::invokeMethod(&dialog, "on_pbInitialResetHelp_clicked"));
        QVERIFY(catcher.caught() > 0);
    }
    const auto camera = window.camera.sn == m_vuro->serial() ? m_vuro : m_sela4k;
    QVERIFY(camera->setTimeScale(50));
    window.moveToPrePos(0, 7500, 0, GlobalParams::get().preset_speed_ref, 1.0);
    QTRY_VERIFY(!camera->gimbalMoving() && camera->gimbalAttitude().y > 6000);
    {
        ModalCatcher catcher(album, QStringLiteral("box-initial-position-range"));
        QVERIFY(QMetaObject::invokeMethod(&dialog, "on_pbInitPosDone_clicked"));
        QVERIFY(catcher.caught() > 0);
    }
    window.moveToPrePos(0, 0, 0, GlobalParams::get().preset_speed_ref, 1.0);
    QTRY_VERIFY(!camera->gimbalMoving() && camera->gimbalAttitude().y == 0);
    QVERIFY(camera->setTimeScale(1));
    dialog.hide();
}

void TestLanguageScreens::panelFlowShots(Album& album)
{
    SystemSettingUi* panel = m_rig->window().settingsPanel->panel();
    GlobalParams::get().remote_ctrl_tips = false;
    for (const char* slot : {"on_pbFirmwareVersionHelp_clicked", "on_pbRemoteCtrlHelp_clicked",
                             "on_pbScreenModeHelp_clicked", "on_pbRemoteCtrl_clicked"}) {
        ModalCatcher catcher(album, QStringLiteral("box-") + slot);
        QVERIFY(QMetaObject::invokeMethod(panel, slot));
        QVERIFY2(catcher.caught() > 0, slot);
    }
    {
        ModalCatcher catcher(album, QStringLiteral("box-screen-mode-switch"));
        QVERIFY(QMetaObject::invokeMethod(panel, "on_screenModeChanged", Q_ARG(int, 1)));
        QVERIFY(catcher.caught() > 0);
    }
    panel->hide();
}

void TestLanguageScreens::progressDialogs()
{
    QFETCH(QString, language);
    QFETCH(int, type);
    switchLanguage(type);
    Album album(language);
    {
        MsgProgressUi plain(nullptr);
        album.takeShown(&plain, QStringLiteral("progress-plain"));
    }
    {
        DownloadProgress download(nullptr);
        download.show();
        download.onDownloadProgressUpdate(PkgDownloader::Start, 52428800,
                                          QStringLiteral("KALVEN_Vistrel_1.3.9.0.deb"));
        album.take(&download, QStringLiteral("progress-download-start"));
        QTest::qWait(150);
        download.onDownloadProgressUpdate(PkgDownloader::Progress, 10485760, QString());
        album.take(&download, QStringLiteral("progress-download"));
        download.onDownloadProgressUpdate(PkgDownloader::Finished, 0, QString());
        album.take(&download, QStringLiteral("progress-download-finished"));
        download.onDownloadProgressUpdate(PkgDownloader::Error, 0, QString());
        album.take(&download, QStringLiteral("progress-download-error"));
        download.onTimeout();
        album.take(&download, QStringLiteral("progress-download-timeout"));
    }
    {
        UpgradeProgress upgrade(nullptr);
        album.takeShown(&upgrade, QStringLiteral("progress-net-upgrade"));
        upgrade.show();
        upgrade.onTimeout();
        album.take(&upgrade, QStringLiteral("progress-net-upgrade-timeout"));
        upgrade.onUpgradeProgressUpdate(GlobalParams::UgFailed, QString(), QString());
        album.take(&upgrade, QStringLiteral("progress-net-upgrade-failed"));
    }
    {
        // With the camera's own messages shown, the dialog opens with its start text.
        const int infoType = std::exchange(GlobalParams::get().ug_info_type, 1);
        UpgradeProgress upgrade(nullptr);
        album.takeShown(&upgrade, QStringLiteral("progress-net-upgrade-start"));
        GlobalParams::get().ug_info_type = infoType;
    }
    {
        // A job that ends at once: the dialog shows its opening warning and the job's texts.
        QPointer<QThread> job;
        UvcUpgradeProgress::setJobFactory([&job](const QString&) {
            job = QThread::create([] {});
            return job.data();
        });
        UvcUpgradeProgress upgrade(QStringLiteral("SN0001"), nullptr);
        album.takeShown(&upgrade, QStringLiteral("progress-uvc-upgrade"));
        upgrade.show();
        const std::pair<int, QString> reports[] = {
            {kErrCodeWarn, UpgradeTexts::busyWarning()},
            {kErrCodeFailure, UpgradeTexts::packageOutOfDate()},
            {kErrCodeFailure,
             UpgradeTexts::helperMissing(QStringLiteral("/opt/kalven/ugpatch/vxtfu.lzma"))},
            {kErrCodeFailure, UpgradeTexts::upgradeFailed()},
            {kErrCodeSuccess, UpgradeTexts::upgradeSucceeded()},
        };
        int step = 0;
        for (const auto& [code, text] : reports) {
            upgrade.onProgressUpdate(code, text);
            album.take(&upgrade, QStringLiteral("progress-uvc-upgrade-%1").arg(++step));
        }
        UvcUpgradeProgress::setJobFactory({});
        if (job)
            job->wait();
    }
    QVERIFY2(album.problems().isEmpty(), qPrintable(album.problems().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestLanguageScreens)
#include "tst_languagescreens.moc"

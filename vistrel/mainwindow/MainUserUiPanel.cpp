// The settings panel: a separate window the main window owns, places beside itself and keeps
// informed about the current camera. Every call the window makes on the panel goes through
// here.
#include "vistrel/mainwindow/MainUserUi.h"

#include "ui_MainUserUi.h"

#include "hotkey/QHotkey.h"
#include "vistrel/dialogs/GimbalCtrlPanel.h"
#include "vistrel/dialogs/ZoomCtrlPanel.h"
#include "vistrel/mainwindow/KeyTables.h"
#include "vistrel/mainwindow/PanelPlacement.h"
#include "vistrel/settings/ForMoreUi.h"
#include "vistrel/settings/Language.h"
#include "vistrel/settings/SystemSettingUi.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>

using vexa::pc::CameraStatus;
using vexa::pc::KeyTables;
using vexa::pc::PanelPlacement;
using vexa::pc::QHotkey;
using vexa::pc::StatusFields;

void MainUserUi::createSettingsPanel()
{
    systemSettingUi = new SystemSettingUi(nullptr);
    systemSettingUi->setParent(this,
                               Qt::Window | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint);
    connect(systemSettingUi->languageUi, &Language::languageChanged, this,
            &MainUserUi::onChangeLanguage);
    connect(systemSettingUi->zoomCtrlPanel, &ZoomCtrlPanel::zoomFactor, this,
            &MainUserUi::onZoomFactorAction);
    connect(systemSettingUi->gimbalCtrlPanel, &GimbalCtrlPanel::zoomFactor, this,
            &MainUserUi::onZoomFactorAction);
    connect(systemSettingUi, &SystemSettingUi::openVideoCfg, this, &MainUserUi::onOpenVideoCfg);
    connect(systemSettingUi, &SystemSettingUi::sendSettingEvent, this,
            &MainUserUi::recvSignalFromSysSetting);
    ForMoreUi* more = systemSettingUi->forMoreUi;
    connect(more, &ForMoreUi::exportLog, this, &MainUserUi::onExportLog);
    connect(more, &ForMoreUi::manualUpgrade, this, &MainUserUi::onManualUpgrade);
    connect(more, &ForMoreUi::restoreFactorySetting, this, &MainUserUi::onRestoreFactorySetting);
    connect(more, &ForMoreUi::upgradeManual, this, &MainUserUi::onUpgradeManual);
    connect(more, &ForMoreUi::upgradeHelp, this, &MainUserUi::onUpgradeHelp);
    connect(systemSettingUi, &SystemSettingUi::softwareUpgrade, this,
            &MainUserUi::onSoftwareUpgrade);
    connect(systemSettingUi, &SystemSettingUi::firmwareUpgrade, this,
            &MainUserUi::onFirmwareUpgrade);
}

// Switches between global hot keys and application shortcuts from anywhere; the panel flips
// its switch and reports the new mode back through sendSettingEvent.
void MainUserUi::createModeHotkey()
{
    m_modeHotkey = new QHotkey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), true, this);
    connect(m_modeHotkey, &QHotkey::activated, m_modeHotkey, [this] {
        if (systemSettingUi)
            systemSettingUi->on_pbGlobalHotkeys_clicked();
    });
}

void MainUserUi::on_pbCameraCtrl_clicked()
{
    showCameraPage();
    if (systemSettingUi)
        systemSettingUi->hide();
}

void MainUserUi::on_pbSystemSetting_clicked()
{
    if (!systemSettingUi)
        return;
    if (!systemSettingUi->isVisible()) {
        showSettingPage();
        systemSettingUi->show();
    }
    placeSettingsPanel(true);
}

// Beside the window; where the panel would cover part of the window (a screen narrower than
// the window and the panel beside it on either side, 1366 px among them), the window moves
// over, when the screen has room for both side by side.
void MainUserUi::placeSettingsPanel(bool mayMoveWindow)
{
    const QRect frame = frameGeometry();
    const PanelPlacement::Frame window{frame.left(), frame.left() + frame.width(), frame.top()};
    const QScreen* primary = QGuiApplication::primaryScreen();
    const PanelPlacement::Desktop desktop{screenMinX, screenMaxX,
                                          primary ? primary->geometry().width() : 0};
    QList<QRect> areas;
    for (const QScreen* s : QGuiApplication::screens())
        areas.append(s->availableGeometry());
    const QRect home = screen()->availableGeometry();
    const QSize panel = systemSettingUi->frameGeometry().size();
    const QPoint at = PanelPlacement::placeOnScreens(window, panel, desktop, areas, home);
    const std::optional<int> windowLeft =
        mayMoveWindow ? PanelPlacement::windowLeftBeside(window, at, panel, home) : std::nullopt;
    if (!windowLeft) {
        systemSettingUi->move(at);
        return;
    }
    const int shift = *windowLeft - frame.left();
    move(pos() + QPoint(shift, 0));
    systemSettingUi->move(PanelPlacement::placeOnScreens(
        {window.left + shift, window.right + shift, window.top}, panel, desktop, areas, home));
}

// The panel belongs to the window: it goes when the window is minimised and comes back with
// it, and it keeps its place beside the window when the window moves.
void MainUserUi::followWindowState()
{
    if (!systemSettingUi)
        return;
    if (isMinimized()) {
        if (systemSettingUi->isVisible()) {
            m_panelHiddenWithWindow = true;
            systemSettingUi->hide();
        }
    } else if (m_panelHiddenWithWindow) {
        m_panelHiddenWithWindow = false;
        systemSettingUi->show();
        placeSettingsPanel(false);
    }
}

void MainUserUi::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (settingsPanelVisible())
        placeSettingsPanel(false);
}

void MainUserUi::closeSettingsPanel()
{
    if (systemSettingUi)
        systemSettingUi->close();
}

void MainUserUi::hidePanelPopups()
{
    if (systemSettingUi)
        systemSettingUi->hideSecondMenu();
}

void MainUserUi::deleteSettingsPanel()
{
    delete systemSettingUi;
    systemSettingUi = nullptr;
}

QJsonObject MainUserUi::panelFirmwareInfo() const
{
    if (!systemSettingUi)
        return {};
    return systemSettingUi->is4K ? systemSettingUi->fwInfo4K : systemSettingUi->fwInfo;
}

void MainUserUi::showPanelSoftwareUpgrade()
{
    if (systemSettingUi)
        systemSettingUi->enableSoftwareUpgrade(true);
}

bool MainUserUi::settingsPanelVisible() const
{
    return systemSettingUi && systemSettingUi->isVisible();
}

// The panel is gone only at shut-down, or where a test takes it away to drive one of its own.
void MainUserUi::setPanelDevState(bool awake)
{
    if (systemSettingUi)
        systemSettingUi->setDevState(awake);
}

void MainUserUi::setPanelCamera(const QString& sn, CameraStatus* status)
{
    if (systemSettingUi)
        systemSettingUi->setCurrentUvcDevSn(sn, status);
}

// Fields the camera's model does not report are not pushed: the panel keeps what it shows.
void MainUserUi::pushStatusToPanel(const StatusFields& fields)
{
    if (!systemSettingUi)
        return;
    using Setter = void (SystemSettingUi::*)(int);
    const std::pair<StatusFields::Field, Setter> pushes[] = {
        {StatusFields::SleepTime, &SystemSettingUi::setDevAutoSleep},
        {StatusFields::GestureControl, &SystemSettingUi::setGestureCtrlStateOld},
        {StatusFields::ScreenMode, &SystemSettingUi::setScreenModeState},
        {StatusFields::NoiseCancellation, &SystemSettingUi::setNoiseCancellation},
        {StatusFields::PortraitMode, &SystemSettingUi::setPortraitMode},
    };
    for (const auto& [field, setter] : pushes) {
        if (const std::optional<int> value = fields.value(field))
            (systemSettingUi->*setter)(*value);
    }
}

void MainUserUi::toggleGesture(int action)
{
    if (!systemSettingUi)
        return;
    if (action == KeyTables::GestureZoomToggle)
        systemSettingUi->on_pbGestureCtrlZoom_clicked();
    else
        systemSettingUi->on_pbGestureCtrlTarget_clicked();
}

void MainUserUi::recvSignalFromSysSetting(SystemSettingUi::SystemSettingEvent event)
{
    switch (event) {
    case SystemSettingUi::SettingClosed:
        on_pbCameraCtrl_clicked();
        break;
    case SystemSettingUi::GlobalHotkeysOn:
        onShortcutRangeChanged(1);
        break;
    case SystemSettingUi::GlobalHotkeysOff:
        onShortcutRangeChanged(0);
        break;
    case SystemSettingUi::RemoteCtrlOn:
        onRemoteCtrlEnabled(true);
        break;
    case SystemSettingUi::RemoteCtrlOff:
        onRemoteCtrlEnabled(false);
        break;
    default:
        break;
    }
}

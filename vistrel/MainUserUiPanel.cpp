// The settings panel's side of the main window: every call the window makes on the panel goes
// through here. Until the panel is part of the build, the window has none: the page buttons
// only switch their looks and the panel is told nothing.
#include "vistrel/MainUserUi.h"

#include "ui_MainUserUi.h"

#include "hotkey/QHotkey.h"
#include "vistrel/KeyTables.h"

using vexa::pc::CameraStatus;
using vexa::pc::QHotkey;

void MainUserUi::createSettingsPanel() {}

void MainUserUi::closeSettingsPanel() {}

void MainUserUi::hidePanelPopups() {}

void MainUserUi::deleteSettingsPanel() {}

// Switches between global hot keys and application shortcuts from anywhere, once the panel
// that keeps that switch is there.
void MainUserUi::createModeHotkey()
{
    m_modeHotkey = new QHotkey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), true, this);
}

void MainUserUi::on_pbCameraCtrl_clicked()
{
    showCameraPage();
}

void MainUserUi::on_pbSystemSetting_clicked()
{
    showSettingPage();
}

bool MainUserUi::settingsPanelVisible() const
{
    return false;
}

void MainUserUi::setPanelDevState(bool) {}

void MainUserUi::setPanelCamera(const QString&, CameraStatus*) {}

void MainUserUi::pushStatusToPanel(const CameraStatus&) {}

QJsonObject MainUserUi::panelFirmwareInfo() const
{
    return {};
}

void MainUserUi::showPanelSoftwareUpgrade() {}

void MainUserUi::toggleGesture(int) {}

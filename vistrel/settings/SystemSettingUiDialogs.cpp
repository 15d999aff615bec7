// The settings panel's three dialogs: the initial position, the gesture zoom factor and the
// camera image settings, each opened from its row and run modally; the panel owns them.
#include "vistrel/settings/SystemSettingUi.h"

#include "cloud/DevActionToServer.h"
#include "uicomm/ScreenFit.h"
#include "uvc/commands/AiStatus.h"
#include "uvc/device/UvcDevice.h"
#include "vistrel/dialogs/GestureZoomRatio.h"
#include "vistrel/dialogs/GimbalCtrlPanel.h"
#include "vistrel/dialogs/ZoomCtrlPanel.h"
#include "vistrel/dialogs/ZoomFactorScale.h"
#include "vistrel/imagesettings/CamSettings.h"
#include "vistrel/settings/FeatureGates.h"
#include "vistrel/settings/PopupPlacement.h"

#include "ui_SystemSettingUi.h"

#include <QPointer>
#include <QScreen>
#include <QScrollBar>

#include <limits>

using vexa::pc::FeatureGates;
using vexa::pc::GatedFeature;
using vexa::pc::UvcDevice;
using vexa::pc::ZoomFactorScale;

// While the image settings dialog runs it follows the current camera, unless that camera's
// firmware has no image settings.
void SystemSettingUi::followCamSettings(UvcDevice& device)
{
    if (!camSettingsOpen)
        return;
    if (FeatureGates::isBelow(GatedFeature::CameraSettings, device.is4K(), device.fwVersion()))
        camSettings->hide();
    else
        camSettings->show();
}

void SystemSettingUi::placeDialog(QWidget* dialog, QWidget* row)
{
    dialog->show();
    const QPoint position = vexa::pc::PopupPlacement::dialogPosition(
        mapToGlobal(row->frameGeometry().bottomRight()),
        ui->scrollArea->verticalScrollBar()->value(), dialog->frameGeometry().height(),
        geometry().top());
    // Beside a panel near the screen's edge the dialog would leave the screen.
    dialog->move(position);
    ScreenFit::moveInside(dialog);
}

void SystemSettingUi::on_pbCameraSettings_clicked()
{
    const DevicePtr device = currentDevice();
    if (!device || gateBlocks(GatedFeature::CameraSettings, *device))
        return;
    reportAction(vexa::pc::ActionConfigureVideoOpened);
    const QPointer<SystemSettingUi> self(this);
    camSettingsOpen = true;
    camSettings->exec();
    // Open until the run ends; a second click on a hidden run only brings it back.
    if (self && !camSettings->isRunning())
        camSettingsOpen = false;
}

void SystemSettingUi::on_pbGestureCtrlZoomFactor_clicked()
{
    if (const DevicePtr device = currentDevice()) {
        if (gateBlocks(GatedFeature::GestureZoomFactor, *device))
            return;
        const float ratio = previewGestureZoom(*device);
        if (ratio >= 1.0f && ratio <= 2.0f)
            zoomCtrlPanel->zoomRatio = ratio;
    }
    reportAction(vexa::pc::ActionGestureZoomingRatioSetUiOpened);
    placeDialog(zoomCtrlPanel, ui->wGestureCtrlZoomFactor);
    zoomCtrlPanel->exec();
}

float SystemSettingUi::previewGestureZoom(UvcDevice& device)
{
    vexa::pc::AiStatus status;
    zoomCtrlPanel->storedFactor = std::numeric_limits<float>::quiet_NaN();
    if (device.aiGetAiStatus(&status, {}, nullptr, UvcDevice::GetSync) != 0) {
        return static_cast<float>(
            vexa::pc::GestureZoomRatio::clampedRatio(device.cameraGetZoomRatio()));
    }
    zoomCtrlPanel->storedFactor = status.zoomFactor;
    const float ratio = vexa::pc::GestureZoomRatio::fromFactor(status.zoomFactor, device.is4K(),
                                                               ZoomFactorScale::portrait(device));
    ZoomFactorScale::preview(device, ratio);
    return ratio;
}

void SystemSettingUi::on_pbInitPosition_clicked()
{
    const DevicePtr device = currentDevice();
    if (device && gateBlocks(GatedFeature::InitPosition, *device))
        return;
    placeDialog(gimbalCtrlPanel, ui->wInitPosition);
    gimbalCtrlPanel->exec();
}

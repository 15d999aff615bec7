#include "vistrel/settings/SettingDialogs.h"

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

#include <QIcon>
#include <QPointer>

#include <limits>

using vexa::pc::FeatureGates;
using vexa::pc::GatedFeature;
using vexa::pc::UvcDevice;
using vexa::pc::ZoomFactorScale;

SettingDialogs::SettingDialogs(const QString& sn)
    : m_initPosition(new GimbalCtrlPanel(nullptr))
    , m_gestureZoom(new ZoomCtrlPanel(nullptr))
    , m_imageSettings(new CamSettings(sn, nullptr))
{
    m_imageSettings->setWindowIcon(QIcon(QStringLiteral(":/source/vistrel/icon/vuro_icon.ico")));
}

SettingDialogs::~SettingDialogs()
{
    for (QWidget* dialog :
         std::initializer_list<QWidget*>{m_initPosition, m_gestureZoom, m_imageSettings}) {
        dialog->close();
        delete dialog;
    }
}

void SettingDialogs::setCamera(const QString& sn)
{
    m_initPosition->curDevSn = sn;
    m_gestureZoom->curDevSn = sn;
    // The image settings of a camera that left end with it; they never follow the next one.
    if (m_imageSettings->setCurrentUvcDevSn(sn))
        m_imageSettingsOpen = false;
}

void SettingDialogs::followCamera(UvcDevice& device)
{
    if (!m_imageSettingsOpen)
        return;
    if (FeatureGates::isBelow(GatedFeature::CameraSettings, device.is4K(), device.fwVersion()))
        m_imageSettings->hide();
    else
        m_imageSettings->readAndShow();
}

void SettingDialogs::hideAll()
{
    // The dialogs' runs go on, hidden: a hide does not end them.
    if (m_imageSettings->isVisible()) {
        m_imageSettings->hide();
        m_imageSettingsOpen = false;
    }
    m_initPosition->hide();
    m_gestureZoom->hide();
}

void SettingDialogs::place(QWidget* dialog, const Anchor& anchor)
{
    dialog->show();
    const QPoint position = vexa::pc::PopupPlacement::dialogPosition(
        anchor.rowBottomRight, anchor.scroll, dialog->frameGeometry().height(), anchor.panelTop);
    // Beside a panel near the screen's edge the dialog would leave the screen.
    dialog->move(position);
    ScreenFit::moveInside(dialog);
}

void SettingDialogs::runImageSettings()
{
    const QPointer<SettingDialogs> self(this);
    m_imageSettingsOpen = true;
    m_imageSettings->exec();
    // Open until the run ends; a second click on a hidden run only brings it back.
    if (self && !m_imageSettings->isRunning())
        m_imageSettingsOpen = false;
}

void SettingDialogs::readGestureZoom(UvcDevice& device)
{
    const float ratio = previewGestureZoom(device);
    if (ratio >= 1.0f && ratio <= 2.0f)
        m_gestureZoom->zoomRatio = ratio;
}

void SettingDialogs::runGestureZoom(const Anchor& anchor)
{
    place(m_gestureZoom, anchor);
    m_gestureZoom->exec();
}

float SettingDialogs::previewGestureZoom(UvcDevice& device)
{
    vexa::pc::AiStatus status;
    m_gestureZoom->storedFactor = std::numeric_limits<float>::quiet_NaN();
    if (device.aiGetAiStatus(&status, {}, nullptr, UvcDevice::GetSync) != 0) {
        return static_cast<float>(
            vexa::pc::GestureZoomRatio::clampedRatio(device.cameraGetZoomRatio()));
    }
    m_gestureZoom->storedFactor = status.zoomFactor;
    const float ratio = vexa::pc::GestureZoomRatio::fromFactor(status.zoomFactor, device.is4K(),
                                                               ZoomFactorScale::portrait(device));
    ZoomFactorScale::preview(device, ratio);
    return ratio;
}

void SettingDialogs::runInitPosition(const Anchor& anchor)
{
    place(m_initPosition, anchor);
    m_initPosition->exec();
}

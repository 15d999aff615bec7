#include "vistrel/settings/CameraAnswerRelay.h"

#include "vistrel/settings/SystemSettingUi.h"

#include <QtDebug>

CameraAnswerRelay::CameraAnswerRelay(const QString& sn, SystemSettingUi* panel)
    : QObject(panel)
    , m_sn(sn)
    , m_panel(panel)
{
}

SystemSettingUi* CameraAnswerRelay::boundPanel() const
{
    if (m_panel && m_panel->curDevSn == m_sn)
        return m_panel;
    qDebug().noquote() << "Answer for camera" << m_sn << "dropped: another camera is bound";
    return nullptr;
}

void CameraAnswerRelay::onAiStatusUpdate(int gesture_target, int gesture_zoom, int track_mode,
                                         int track_mode_v, float zoom_factor)
{
    if (SystemSettingUi* panel = boundPanel())
        panel->onAiStatusUpdate(gesture_target, gesture_zoom, track_mode, track_mode_v,
                                zoom_factor);
}

void CameraAnswerRelay::onFirmwareInfoFromServer(QJsonObject fw_info)
{
    if (SystemSettingUi* panel = boundPanel())
        panel->onFirmwareInfoFromServer(fw_info);
}

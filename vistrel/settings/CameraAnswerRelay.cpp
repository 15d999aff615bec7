#include "vistrel/settings/CameraAnswerRelay.h"

#include "vistrel/settings/CameraAnswers.h"

#include <QtDebug>

CameraAnswerRelay::CameraAnswerRelay(const QString& sn, QObject* owner, CameraAnswers* answers)
    : QObject(owner)
    , m_sn(sn)
    , m_answers(answers)
{
}

CameraAnswers* CameraAnswerRelay::boundPanel() const
{
    if (m_answers->answeredSn() == m_sn)
        return m_answers;
    qDebug().noquote() << "Answer for camera" << m_sn << "dropped: another camera is bound";
    return nullptr;
}

void CameraAnswerRelay::onAiStatusUpdate(int gesture_target, int gesture_zoom, int track_mode,
                                         int track_mode_v, float zoom_factor)
{
    if (CameraAnswers* panel = boundPanel())
        panel->onAiStatusUpdate(gesture_target, gesture_zoom, track_mode, track_mode_v,
                                zoom_factor);
}

void CameraAnswerRelay::onFirmwareInfoFromServer(QJsonObject fw_info)
{
    if (CameraAnswers* panel = boundPanel())
        panel->onFirmwareInfoFromServer(fw_info);
}

#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class CameraAnswers;

// The receiver of the answers to the settings panel's queries about one camera (its AI
// status from the camera's device thread, its newest firmware from the cloud): an answer
// reaches the panel only while that camera is still the panel's camera, and is dropped when
// another camera was bound meanwhile. A child of the panel, one per camera, kept for its
// later queries; answers come by slot name, queued, on the user-interface thread.
class CameraAnswerRelay : public QObject
{
    Q_OBJECT

public:
    // `panel` is both the parent and the receiver of the answers.
    template <class Panel>
    CameraAnswerRelay(const QString& sn, Panel* panel)
        : CameraAnswerRelay(sn, panel, panel)
    {
    }
    // The relay dies with `owner`, so `answers` (the same object) outlives it.
    CameraAnswerRelay(const QString& sn, QObject* owner, CameraAnswers* answers);

    const QString& sn() const { return m_sn; }

public slots:
    void onAiStatusUpdate(int gesture_target, int gesture_zoom, int track_mode, int track_mode_v,
                          float zoom_factor);
    void onFirmwareInfoFromServer(QJsonObject fw_info);

private:
    // The panel while it is still bound to this relay's camera; null otherwise.
    CameraAnswers* boundPanel() const;

    QString m_sn;
    CameraAnswers* m_answers;
};

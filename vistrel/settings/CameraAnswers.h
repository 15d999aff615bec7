#pragma once

#include <QJsonObject>
#include <QString>

// What the settings panel does with the answers to its queries about its camera, and which
// camera that is. The panel implements it; CameraAnswerRelay reaches it through this and so
// knows nothing of the panel's class. User-interface thread only.
class CameraAnswers
{
public:
    // The camera whose answers are wanted now; empty when there is none.
    virtual QString answeredSn() const = 0;
    virtual void onAiStatusUpdate(int gesture_target, int gesture_zoom, int track_mode,
                                  int track_mode_v, float zoom_factor) = 0;
    virtual void onFirmwareInfoFromServer(QJsonObject fw_info) = 0;

protected:
    ~CameraAnswers() = default;
};

#pragma once

#include "uvc/commands/CameraParamRange.h"
#include "vistrel/imagesettings/SliderScale.h"
#include "vistrel/widgets/SendThrottle.h"

#include <QSharedPointer>

#include <functional>

class QLabel;
class QSlider;

namespace vexa::pc {
class UvcDevice;
}

// One slider of the camera image settings dialog with its value label: shows device values by
// its scale and sends what the user sets. While dragged it sends at most one value per
// throttle interval, but always the values it is pressed and released at, so the final
// position reaches the camera. Nothing is shown or sent while the dialog's camera is gone,
// except the label that follows a drag.
class ImageSlider
{
public:
    using Camera = QSharedPointer<vexa::pc::UvcDevice>;
    using FindCamera = std::function<Camera()>;
    using Send = std::function<void(vexa::pc::UvcDevice&, int deviceValue)>;

    ImageSlider(QSlider* slider, QLabel* valueLabel, vexa::pc::SliderScale scale,
                vexa::pc::SendThrottle& throttle, FindCamera findCamera, Send send);

    QSlider* widget() const { return m_slider; }
    bool tableMode() const { return m_scale.tableMode(); }

    // A device range read: the slider's range, without sending anything.
    void applyRange(const vexa::pc::CameraParamRange& range);
    // A device value read: position and label, without sending anything.
    void showValue(int deviceValue);
    // What the slider's position sends.
    int deviceValue() const;
    // Active: enabled with the red bar; inactive: disabled and grey.
    void setActive(bool active);

    void pressed();
    void released();
    void moved(int position);
    void valueChanged(int position);

private:
    void showPosition(int position);
    void sendPosition(vexa::pc::UvcDevice& camera, int position);

    QSlider* m_slider;
    QLabel* m_valueLabel;
    vexa::pc::SliderScale m_scale;
    vexa::pc::SendThrottle& m_throttle;
    FindCamera m_findCamera;
    Send m_send;
};

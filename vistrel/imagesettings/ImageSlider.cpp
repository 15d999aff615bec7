#include "vistrel/imagesettings/ImageSlider.h"

#include "uvc/device/UvcDevice.h"
#include "vistrel/imagesettings/CamSettingsStyles.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

using vexa::pc::CameraParamRange;
using vexa::pc::SendThrottle;
using vexa::pc::SliderScale;
using vexa::pc::UvcDevice;

ImageSlider::ImageSlider(QSlider* slider, QLabel* valueLabel, SliderScale scale,
                         SendThrottle& throttle, FindCamera findCamera, Send send)
    : m_slider(slider)
    , m_valueLabel(valueLabel)
    , m_scale(scale)
    , m_throttle(throttle)
    , m_findCamera(std::move(findCamera))
    , m_send(std::move(send))
{
}

void ImageSlider::applyRange(const CameraParamRange& range)
{
    const SliderScale::Setup setup = m_scale.setup(range);
    const QSignalBlocker blocker(m_slider);
    m_slider->setRange(setup.minimum, setup.maximum);
    m_slider->setSingleStep(setup.singleStep);
    m_slider->setPageStep(setup.pageStep);
}

void ImageSlider::showValue(int deviceValue)
{
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(m_scale.positionOf(deviceValue));
    m_valueLabel->setText(m_scale.labelOf(deviceValue));
}

int ImageSlider::deviceValue() const
{
    return m_scale.valueAt(m_slider->value());
}

void ImageSlider::setActive(bool active)
{
    CamSettingsStyles::setSlider(m_slider, active);
    m_slider->setEnabled(active);
}

void ImageSlider::pressed()
{
    if (const Camera camera = m_findCamera())
        sendPosition(*camera, m_slider->value());
}

void ImageSlider::released()
{
    pressed();
}

void ImageSlider::moved(int position)
{
    showPosition(position);
}

void ImageSlider::valueChanged(int position)
{
    const Camera camera = m_findCamera();
    if (camera && m_throttle.admit())
        sendPosition(*camera, position);
}

void ImageSlider::showPosition(int position)
{
    m_valueLabel->setText(m_scale.labelAt(position));
}

void ImageSlider::sendPosition(UvcDevice& camera, int position)
{
    showPosition(position);
    m_send(camera, m_scale.valueAt(position));
}

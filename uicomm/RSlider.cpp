#include "uicomm/RSlider.h"

#include <QWheelEvent>

RSlider::RSlider(QWidget* parent)
    : QSlider(parent)
{
}

// The event stays accepted, so it does not travel on to a scrolling parent either.
void RSlider::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

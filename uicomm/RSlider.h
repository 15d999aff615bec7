#pragma once

#include <QSlider>

// A slider the mouse wheel never moves: scrolling over it neither changes its value nor
// scrolls whatever surrounds it, so a settings page cannot change a camera by accident.
class RSlider : public QSlider
{
    Q_OBJECT

public:
    explicit RSlider(QWidget* parent);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

#include "vistrel/widgets/DirectionHandler.h"

#include "resources/ResourceSets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRepeatMs = 100;

struct PadImages
{
    const char* base;
    const char* knob;
};

constexpr PadImages kEnabledImages = {":/source/uicomm/icon/dir_control@3x.png",
                                      ":/source/uicomm/icon/dir_slider@3x.png"};
constexpr PadImages kDisabledImages = {":/source/uicomm/icon/dir_control_off@3x.png",
                                       ":/source/uicomm/icon/dir_slider_off@3x.png"};

QImage scaledTo(const QImage& image, int d)
{
    return image.scaled(d, d, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

const char* const DirectionHandler::dirNames[9] = {
    "Left", "UpLeft", "Up", "UpRight", "Right", "DownRight", "Down", "DownLeft", "Stop"};

DirectionHandler::DirectionHandler(const QRect& geometry, QWidget* parent)
    : QWidget(parent)
    , repeatTimer(new QTimer(this))
{
    vexa::pc::initResourceSets();
    // The pad is drawn over its parent's background; only the two images are painted.
    setGeometry(geometry);
    curPos = centre();
    connect(repeatTimer, &QTimer::timeout, this, &DirectionHandler::tick);
    connect(this, &DirectionHandler::keyNumchanged, this, &DirectionHandler::calCtrlRef);
    loadImages();
}

QPoint DirectionHandler::centre() const
{
    return QPoint(width() / 2, height() / 2);
}

void DirectionHandler::loadImages()
{
    const PadImages* sets[2] = {&kDisabledImages, &kEnabledImages};
    for (int i = 0; i < 2; ++i) {
        // Sizes are pixels of the widget: the "@3x" in the resource names is no scale to apply.
        m_loaded[i].base = QImage(QLatin1String(sets[i]->base));
        m_loaded[i].base.setDevicePixelRatio(1.0);
        m_loaded[i].knob = QImage(QLatin1String(sets[i]->knob));
        m_loaded[i].knob.setDevicePixelRatio(1.0);
    }
    scaleBases();
    scaleKnobs();
}

// Without a diameter a picture is drawn at its own size.
void DirectionHandler::scaleBases()
{
    for (int i = 0; i < 2; ++i) {
        m_drawn[i].base = bgDiameter > 0 ? scaledTo(m_loaded[i].base, bgDiameter)
                                         : m_loaded[i].base;
    }
}

void DirectionHandler::scaleKnobs()
{
    for (int i = 0; i < 2; ++i) {
        m_drawn[i].knob = sliderDiameter > 0 ? scaledTo(m_loaded[i].knob, sliderDiameter)
                                             : m_loaded[i].knob;
    }
}

void DirectionHandler::setBgDiameter(int d)
{
    bgDiameter = d;
    scaleBases();
}

void DirectionHandler::setSliderDiameter(int d)
{
    sliderDiameter = d;
    scaleKnobs();
}

void DirectionHandler::setWidgetState(bool enabled)
{
    // A pad that is switched off while held would otherwise leave the gimbal moving: the
    // release or key-up that stops it is ignored once the pad is disabled.
    if (!enabled && widgetEnabled && pressed)
        releaseKnob();
    widgetEnabled = enabled;
    update();
}

void DirectionHandler::release()
{
    if (pressed)
        releaseKnob();
}

bool DirectionHandler::heldByMouse() const
{
    return pressed && repeatTimer->isActive();
}

void DirectionHandler::mousePressEvent(QMouseEvent* event)
{
    if (!widgetEnabled)
        return;
    repeatTimer->start(kRepeatMs);
    pressed = true;
    firstPress = true;
    holdAt(event->localPos().toPoint());
}

void DirectionHandler::mouseMoveEvent(QMouseEvent* event)
{
    if (!widgetEnabled)
        return;
    holdAt(event->localPos().toPoint());
}

// The knob and its deflection follow the mouse at once: a report never carries a position
// the user has already left. Repaints are requested for every move; Qt folds them into one
// per frame.
void DirectionHandler::holdAt(QPoint pos)
{
    curPos = pos;
    const Knob knob = knobAt(curPos);
    lastPos = knob.point;
    ratio = knob.ratio;
    update();
}

// A tick while the knob rests at the centre has nothing to steer; the movement begins with
// the first tick that finds the knob deflected. Reporting the rest would start a movement and
// end it in the same report, and the owner would take every later tick for a stray.
void DirectionHandler::tick()
{
    if (firstPress && ratio == 0.0)
        return;
    emit keyNumchanged(getKeyNum());
}

void DirectionHandler::mouseReleaseEvent(QMouseEvent*)
{
    if (!widgetEnabled)
        return;
    releaseKnob();
}

void DirectionHandler::releaseKnob()
{
    curPos = centre();
    ratio = 0.0;
    repeatTimer->stop();
    pressed = false;
    emit keyNumchanged(Stop);
    update();
}

void DirectionHandler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centreF(width() * 0.5, height() * 0.5);
    const QImage& base = shown().base;
    const QImage& knobImage = shown().knob;
    painter.drawImage(QPointF(centreF.x() - base.width() / 2.0, centreF.y() - base.height() / 2.0),
                      base);

    const QPoint knob = pressed ? knobAt(curPos).point : centre();
    painter.drawImage(
        QPointF(knob.x() - knobImage.width() / 2.0, knob.y() - knobImage.height() / 2.0),
        knobImage);
}

// The knob point for a mouse position, on the rim when the mouse is beyond it, and the
// deflection: the distance from the centre over the pad's radius, at most 1.
DirectionHandler::Knob DirectionHandler::knobAt(QPoint pos) const
{
    const int radius = static_cast<int>(shown().base.width() * 0.5) - shown().knob.width() / 2;
    const QPointF centreF(width() * 0.5, height() * 0.5);
    const QPoint centreI = centre();
    const double distance = pointDis(pos.x(), pos.y(), centreI.x(), centreI.y());
    Knob knob{pos, radius > 0 ? std::min(distance / radius, 1.0) : 0.0};
    if (distance > radius) {
        knob.point = QPoint(
            static_cast<int>(centreF.x() + (pos.x() - centreF.x()) * radius / distance),
            static_cast<int>(centreF.y() + (pos.y() - centreF.y()) * radius / distance));
    }
    return knob;
}

int DirectionHandler::getKeyNum() const
{
    const double angle = std::atan2(lastPos.y() - height() * 0.5, lastPos.x() - width() * 0.5);
    // 22.5 degree half-sectors: each direction covers 45 degrees centred on its axis.
    const int num = static_cast<int>(std::nearbyint((angle * 57.296 / 22.5 + 8) * 0.5));
    return num % 8;
}

void DirectionHandler::calCtrlRef()
{
    const double x = lastPos.x() - width() * 0.5;
    const double y = lastPos.y() - height() * 0.5;
    const double angle = (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x);
    emit ctrlRef(std::sin(angle) * ratio, std::cos(angle) * ratio, firstPress);
    // A zero deflection while the mouse still holds the knob ends the movement for the owner:
    // the next deflection starts a new one.
    firstPress = pressed && ratio == 0.0 && repeatTimer->isActive();
}

void DirectionHandler::dirCtrl(int key)
{
    if (!widgetEnabled)
        return;
    firstPress = true;
    ratio = 1.0;
    pressed = true;
    switch (key) {
    case Qt::Key_Left:
        curPos = QPoint(0, height() / 2);
        break;
    case Qt::Key_Up:
        curPos = QPoint(width() / 2, 0);
        break;
    case Qt::Key_Right:
        curPos = QPoint(width(), height() / 2);
        break;
    case Qt::Key_Down:
        curPos = QPoint(width() / 2, height());
        break;
    default:
        curPos = centre();
        ratio = 0.0;
        pressed = false;
        firstPress = false;
        break;
    }
    update();
    lastPos = curPos;
    calCtrlRef();
}

double DirectionHandler::pointDis(int x1, int y1, int x2, int y2)
{
    return std::hypot(static_cast<double>(x1 - x2), static_cast<double>(y1 - y2));
}

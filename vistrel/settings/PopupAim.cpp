#include "vistrel/settings/PopupAim.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The angle of `to - from`, less `reference`, brought into (-pi, pi].
double angleFrom(QPoint from, QPoint to, double reference)
{
    double a = std::atan2(double(to.y() - from.y()), double(to.x() - from.x())) - reference;
    while (a <= -kPi)
        a += 2 * kPi;
    while (a > kPi)
        a -= 2 * kPi;
    return a;
}

}  // namespace

PopupAim::PopupAim(QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(kCheckMs);
    connect(&m_timer, &QTimer::timeout, this, &PopupAim::check);
}

bool PopupAim::onTheWay(QPoint apex, QPoint point, const QRect& target)
{
    if (target.contains(point) || point == apex)
        return true;
    if (target.contains(apex))
        return false;
    const QPoint centre = target.center();
    const double reference = std::atan2(double(centre.y() - apex.y()),
                                        double(centre.x() - apex.x()));
    double low = 0;
    double high = 0;
    for (const QPoint corner :
         {target.topLeft(), target.topRight(), target.bottomLeft(), target.bottomRight()}) {
        const double a = angleFrom(apex, corner, reference);
        low = std::min(low, a);
        high = std::max(high, a);
    }
    const double tolerance = kToleranceDegrees * kPi / 180.0;
    const double a = angleFrom(apex, point, reference);
    return a >= low - tolerance && a <= high + tolerance;
}

bool PopupAim::leftRow(QWidget* popup, QPoint apex, QPoint at)
{
    clear();
    if (!popup || !popup->isVisible() || !onTheWay(apex, at, popup->frameGeometry()))
        return false;
    m_popup = popup;
    m_apex = apex;
    m_last = at;
    m_stillChecks = 0;
    m_timer.start();
    return true;
}

bool PopupAim::holds(QWidget* row, QPoint at)
{
    if (!m_popup || !m_popup->isVisible() || !onTheWay(m_apex, at, m_popup->frameGeometry())) {
        clear();
        return false;
    }
    m_row = row;
    return true;
}

void PopupAim::clear()
{
    m_timer.stop();
    m_popup.clear();
    m_row.clear();
}

void PopupAim::check()
{
    if (!m_popup || !m_popup->isVisible()) {
        clear();
        return;
    }
    const QPoint at = QCursor::pos();
    const QRect target = m_popup->frameGeometry();
    if (target.contains(at)) {
        clear();
        return;
    }
    m_stillChecks = at == m_last ? m_stillChecks + 1 : 0;
    m_last = at;
    if (m_stillChecks < kRestChecks && onTheWay(m_apex, at, target))
        return;
    // Resting, or turned away: the row under the pointer, if any, takes over.
    QWidget* popup = m_popup;
    QWidget* row = m_row && m_row->underMouse() ? m_row.data() : nullptr;
    clear();
    emit settled(row, popup);
}

#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>

class QWidget;

// The rule desktop menus follow for their submenus, for the popups of the settings panel's
// rows: a pointer that leaves a row towards the popup the row opened keeps that popup open while
// it moves on towards it, also across other rows on the way. Another row takes over only when
// the pointer rests on it or turns away from the popup. Positions are global. User-interface
// thread only.
class PopupAim : public QObject
{
    Q_OBJECT

public:
    // How often the pointer is looked at while it is on its way, and how many looks in a row
    // find it still before it counts as resting (a short pause on the way does not).
    static constexpr int kCheckMs = 120;
    static constexpr int kRestChecks = 2;
    // How far, in degrees, a pointer's way may pass beside the popup and still be on its way.
    static constexpr double kToleranceDegrees = 10.0;

    explicit PopupAim(QObject* parent = nullptr);

    // The pointer left the row of the open `popup` at `apex` and is now at `at`: true when it
    // heads for the popup, which then stays open while the pointer goes on towards it.
    bool leftRow(QWidget* popup, QPoint apex, QPoint at);
    // The pointer entered `row` at `at`: true when it is still on its way to the popup it
    // aims at, and the row must wait; `settled` tells when that ends.
    bool holds(QWidget* row, QPoint at);
    // Aims at nothing any more (the popup was closed or another one opened).
    void clear();

    // Whether `point` lies on the way from `apex` to `target`: within the angle the target
    // spans as seen from `apex` (widened by kToleranceDegrees), or inside the target.
    static bool onTheWay(QPoint apex, QPoint point, const QRect& target);

signals:
    // The pointer stopped heading for the popup: it rests on a row (`row`, which takes over)
    // or went elsewhere (`row` null). Not emitted when it reached the popup.
    void settled(QWidget* row, QWidget* popup);

private:
    void check();

    QPointer<QWidget> m_popup;
    QPointer<QWidget> m_row;
    QPoint m_apex;
    QPoint m_last;
    int m_stillChecks = 0;
    QTimer m_timer;
};

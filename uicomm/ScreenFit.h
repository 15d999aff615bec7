#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps windows that the application places itself on the screen.
class ScreenFit
{
public:
    // The top-left corner nearest to `topLeft` at which a frame of `frameSize` lies inside
    // `available`; a frame larger than `available` keeps its top-left corner on it.
    static QPoint keepInside(QPoint topLeft, QSize frameSize, const QRect& available);
    static bool fits(QPoint topLeft, QSize frameSize, const QRect& available);

    // The room a window's own area may take on its screen: the screen's available area less
    // the window's frame. A decorated window that the window manager has not framed yet is
    // given the frame of a usual title bar.
    static QSize room(const QWidget* window);
    // A shown top-level window, moved where its whole frame lies inside its screen's available
    // area. Its size is the caller's: a window whose content can be taller than the room
    // limits itself with room() first and scrolls.
    static void moveInside(QWidget* window);
};

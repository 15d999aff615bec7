#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Keeps windows that the application places itself on the screen.
class ScreenFit
{
public:
    // The top-left corner nearest to `topLeft` at which a frame of `frameSize` lies inside
    // `available`; a frame larger than `available` keeps its top-left corner on it.
    static QPoint keepInside(QPoint topLeft, QSize frameSize, const QRect& available);
    static bool fits(QPoint topLeft, QSize frameSize, const QRect& available);
};

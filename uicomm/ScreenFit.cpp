#include "uicomm/ScreenFit.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// A title bar and thin borders, for a decorated window whose frame is not known yet.
constexpr QSize kUsualFrame(2, 30);

// The start of a span of `length` nearest to `start` within [low, low + room).
int within(int start, int length, int low, int room)
{
    return std::max(low, std::min(start, low + room - length));
}

QSize frameOf(const QWidget* window)
{
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const bool decorated = !window->windowFlags().testFlag(Qt::FramelessWindowHint);
    if (decorated && frame.isNull())
        return kUsualFrame;
    return frame;
}

}  // namespace

QPoint ScreenFit::keepInside(QPoint topLeft, QSize frameSize, const QRect& available)
{
    return {within(topLeft.x(), frameSize.width(), available.x(), available.width()),
            within(topLeft.y(), frameSize.height(), available.y(), available.height())};
}

bool ScreenFit::fits(QPoint topLeft, QSize frameSize, const QRect& available)
{
    return available.contains(QRect(topLeft, frameSize));
}

QSize ScreenFit::room(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size() - frameOf(window);
}

void ScreenFit::moveInside(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QSize frame = window->size() + frameOf(window);
    window->move(keepInside(window->frameGeometry().topLeft(), frame, screen->availableGeometry()));
}

#include "vistrel/widgets/ScreenFit.h"

#include <algorithm>

namespace {

// The start of a span of `length` nearest to `start` within [low, low + room).
int within(int start, int length, int low, int room)
{
    return std::max(low, std::min(start, low + room - length));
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

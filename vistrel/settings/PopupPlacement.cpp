#include "vistrel/settings/PopupPlacement.h"

#include <algorithm>

namespace vexa::pc {

namespace {

constexpr int kOverlap = 4;

}  // namespace

QPoint PopupPlacement::popupPosition(QPoint rowTopRight, QPoint rowBottomRight, int scroll,
                                     int popupHeight, int availableHeight)
{
    if (rowTopRight.y() - scroll + popupHeight > availableHeight)
        return {rowBottomRight.x() - kOverlap, rowBottomRight.y() - scroll - popupHeight + 1};
    return {rowTopRight.x() - kOverlap, rowTopRight.y() - scroll};
}

int PopupPlacement::popupX(int rightX, int rowLeft, int popupWidth, int availableLeft,
                           int availableRight)
{
    if (rightX + popupWidth - 1 <= availableRight)
        return rightX;
    const int leftX = rowLeft + kOverlap - popupWidth;
    return leftX >= availableLeft ? leftX : rightX;
}

QPoint PopupPlacement::dialogPosition(QPoint rowBottomRight, int scroll, int dialogFrameHeight,
                                      int panelTop)
{
    return {rowBottomRight.x(),
            std::max(panelTop, rowBottomRight.y() - scroll - dialogFrameHeight)};
}

}  // namespace vexa::pc

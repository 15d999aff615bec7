#pragma once

#include <QPoint>

namespace vexa::pc {

// Where the settings panel puts the windows it opens beside a row. Positions are global;
// `rowTopRight` and `rowBottomRight` are the row's corners mapped as if the panel did not
// scroll, so `scroll` (the scroll bar's value) is taken off.
class PopupPlacement
{
public:
    // A popup overlaps the row's right edge by 4 px, its top level with the row's top, or,
    // when it would reach below the available screen height, its bottom level with the row's
    // bottom.
    static QPoint popupPosition(QPoint rowTopRight, QPoint rowBottomRight, int scroll,
                                int popupHeight, int availableHeight);

    // The x of a popup of `popupWidth` that popupPosition put at `rightX`, beside the row that
    // spans `rowLeft`..`rowRight`: kept there while the popup fits on the screen's available
    // span `availableLeft`..`availableRight`; otherwise on the row's left side, overlapping its
    // left edge by 4 px as desktop submenus open beside a menu at the screen's edge. Pushed
    // back over the row, the popup would cover the very row it belongs to.
    static int popupX(int rightX, int rowLeft, int popupWidth, int availableLeft,
                      int availableRight);

    // A dialog stands right of the row with its bottom level with the row's bottom, but never
    // above the panel's top edge `panelTop`.
    static QPoint dialogPosition(QPoint rowBottomRight, int scroll, int dialogFrameHeight,
                                 int panelTop);
};

}  // namespace vexa::pc

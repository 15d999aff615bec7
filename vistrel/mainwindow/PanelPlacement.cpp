#include "vistrel/mainwindow/PanelPlacement.h"

namespace vexa::pc {

QPoint PanelPlacement::place(const Frame& window, int panelWidth, const Desktop& desktop)
{
    const QPoint leftOf(window.left - panelWidth, window.top);
    const QPoint rightOf(window.right, window.top);
    if (desktop.maxX - panelWidth < window.left)
        return leftOf;
    if (desktop.minX + panelWidth > window.left)
        return rightOf;
    const int g = desktop.primaryWidth;
    int h = window.left;
    // The window's left edge folded onto the primary screen; a zero-width screen would never
    // end the folding.
    if (g > 0) {
        while (h < 0)
            h += g;
        while (h > g)
            h -= g;
    }
    if (h <= panelWidth || h >= g - panelWidth)
        return rightOf;
    return leftOf;
}

}  // namespace vexa::pc

#include "vistrel/mainwindow/PanelPlacement.h"

#include "uicomm/ScreenFit.h"

#include <algorithm>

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

QPoint PanelPlacement::placeOnScreens(const Frame& window, QSize panelFrame, const Desktop& desktop,
                                      const QList<QRect>& areas, const QRect& home)
{
    const auto onScreen = [&](QPoint topLeft) {
        return std::any_of(areas.begin(), areas.end(), [&](const QRect& area) {
            return ScreenFit::fits(topLeft, panelFrame, area);
        });
    };
    const QPoint chosen = place(window, panelFrame.width(), desktop);
    if (onScreen(chosen))
        return chosen;
    const QPoint other = chosen.x() == window.right
                             ? QPoint(window.left - panelFrame.width(), window.top)
                             : QPoint(window.right, window.top);
    if (onScreen(other))
        return other;
    return ScreenFit::keepInside(chosen, panelFrame, home);
}

std::optional<int> PanelPlacement::windowLeftBeside(const Frame& window, QPoint panelAt,
                                                    QSize panelFrame, const QRect& home)
{
    const int windowWidth = window.right - window.left;
    const int panelRight = panelAt.x() + panelFrame.width();
    const bool covers = panelAt.x() < window.right && panelRight > window.left;
    if (!covers || home.width() < windowWidth + panelFrame.width())
        return std::nullopt;
    const bool panelRightOfCentre = 2 * panelAt.x() + panelFrame.width()
                                    >= window.left + window.right;
    if (panelRightOfCentre)
        return home.x() + home.width() - panelFrame.width() - windowWidth;
    return home.x() + panelFrame.width();
}

}  // namespace vexa::pc

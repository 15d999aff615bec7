#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace vexa::pc {

// Where the settings panel goes beside the main window: left of it when the panel would run
// off the right of the desktop, right of it when it would run off the left, and otherwise on
// the side with more room on the primary screen.
class PanelPlacement
{
public:
    struct Frame
    {
        int left = 0;   // left edge of the main window's frame
        int right = 0;  // right edge (x + width)
        int top = 0;
    };

    struct Desktop
    {
        int minX = 0;  // smallest left edge of all screens, never above 0
        int maxX = 0;  // largest right edge of all screens, never below 0
        int primaryWidth = 0;
    };

    static QPoint place(const Frame& window, int panelWidth, const Desktop& desktop);

    // place(), kept on the screens: where the panel's frame would not lie wholly inside one of
    // the screens' available `areas`, the other side of the window is taken when the frame
    // fits there, else the position nearest to place() inside `home` (the available area of
    // the window's screen).
    static QPoint placeOnScreens(const Frame& window, QSize panelFrame, const Desktop& desktop,
                                 const QList<QRect>& areas, const QRect& home);

    // Where the main window's frame moves so that a panel that would cover part of it at
    // `panelAt` stands beside it instead, both inside `home`: the window's new left edge, on
    // the side away from the panel. None when the panel covers nothing, or when `home` is too
    // narrow for the two side by side.
    static std::optional<int> windowLeftBeside(const Frame& window, QPoint panelAt,
                                               QSize panelFrame, const QRect& home);
};

}  // namespace vexa::pc

#pragma once

class QScrollBar;

// The 6 px grey scroll bar of the settings panel, for the other windows that may scroll on a
// low screen. Set on the bar itself: rules set on a scroll area whose window already has a
// style sheet do not reach its bar, drawn then as a wide outline with empty arrow boxes.
namespace ThinScrollBar {

void apply(QScrollBar* bar);

}  // namespace ThinScrollBar

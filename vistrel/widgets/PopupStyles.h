#pragma once

#include <QString>

// Style sheets of the choice popups and the "more" panel. Each is built once, on first use, and
// only read afterwards; the popups switch between them at run time.
class PopupStyles
{
public:
    // Entry containers of the tracking-mode, screen-mode and language popups.
    static const QString& modeContainer();
    // Entry containers of the anti-flicker popup: no hover rule.
    static const QString& antiFlickerContainer();
    // Entry containers of the "more" panel: like the mode containers without a text colour.
    static const QString& moreContainer();

    // Buttons with room for the tick at the right (right-to-left containers): the tracking,
    // screen-mode and anti-flicker entries, and an enabled tracking entry.
    static const QString& modeButton();
    // A tracking entry the current camera cannot take: grey, no hover or pressed look.
    static const QString& disabledTrackingButton();

    // Plain text entries: the language popup and the enabled entries of the "more" panel.
    static const QString& textButton();
    // The disabled entries of the "more" panel.
    static const QString& disabledTextButton();
};

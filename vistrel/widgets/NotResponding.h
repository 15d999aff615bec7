#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

// What the windows tell the user about a camera that does not answer its requests (the camera
// object's responding state): one wording, translated once, for the main window, its presets
// and the settings panel's dialogs.
class NotResponding
{
    Q_DECLARE_TR_FUNCTIONS(NotResponding)

public:
    // The mark the main window shows while its camera does not answer.
    static QString mark();
    // Why an action did nothing: the camera did not answer what it was asked.
    static QString message();
    // The message in a box over `parent`, run until the user closes it.
    static void tell(QWidget* parent);
};

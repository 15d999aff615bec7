#pragma once

#include <QString>

// What the settings panels read from the main window and what they ask of it. The main window
// implements it; the panels reach it through MainWindowLink and so know nothing of the
// window's class, which owns them. User-interface thread only.
class MainWindowState
{
public:
    virtual bool currentDevAwake() const = 0;
    virtual bool currentIs4KPortrait() const = 0;
    virtual int currentActionSource() const = 0;
    // The window ignores the camera's status updates for a short while after a panel command.
    virtual void stampCtrlTime() = 0;
    // The firmware-version gate: true when `devVer` is below `minVer`, after the window's box
    // has asked the user to install `recVer`; the caller then skips its feature. The box runs
    // a nested loop.
    virtual bool promptDevUpgrade(const QString& devVer, const QString& minVer,
                                  const QString& recVer) = 0;

protected:
    ~MainWindowState() = default;
};

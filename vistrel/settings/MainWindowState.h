#pragma once

// What the settings panels read from the main window and the one thing they tell it. The main
// window implements it; the panels reach it through MainWindowLink and so know nothing of the
// window's class, which owns them. User-interface thread only.
class MainWindowState
{
public:
    virtual bool currentDevAwake() const = 0;
    virtual bool currentIs4KPortrait() const = 0;
    virtual int currentActionSource() const = 0;
    // The window ignores the camera's status updates for a short while after a panel command.
    virtual void stampCtrlTime() = 0;

protected:
    ~MainWindowState() = default;
};

#pragma once

#include <QPointer>
#include <QWidget>

class QEventLoop;

// The private modal run of a window that is a plain widget: exec() turns a local event loop
// until end() (the window's Done, Cancel or close). Hiding the window does not end the run.
// The loop lives on exec()'s stack, so a window deleted during its own run (the run is held
// as a member of the window) ends the run without freeing a loop that still turns; exec() then
// tells its caller that the window is gone. User-interface thread only.
class ModalRun
{
public:
    explicit ModalRun(QWidget* window);
    ~ModalRun();
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;

    bool isRunning() const { return m_loop != nullptr; }
    // Runs until end(); false when the window was deleted meanwhile, and nothing of it may be
    // touched then. A second exec() while one runs returns true at once.
    bool exec();
    void end();
    // Shows the window in front again: the way back to a run hidden from outside.
    void raiseWindow();

private:
    QWidget* m_window;
    QEventLoop* m_loop = nullptr;
};

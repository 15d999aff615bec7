#pragma once

#include <QApplication>
#include <QPointer>

class MainUserUi;

// The application object: sets fonts and the global thread pool and owns the way to the main
// window, which deletes itself on close and thereby ends the event loop.
class KALVENApp : public QApplication
{
    Q_OBJECT

public:
    KALVENApp(int& argc, char** argv);
    ~KALVENApp() override;

    // Folder above the executable's folder: config/, font/ and language/ live there.
    static QString installDir();

    void init();
    void loadFont();

    // Ends the run the way closing the main window does: every dialog's own loop and then the
    // main loop return, and closeMainWindow() finishes the job after exec().
    void endOnSignal(int signalNumber);
    // Closes the main window, if it is still there, and deletes it: the settings panel closes,
    // the cameras are released in order and the threads end.
    void closeMainWindow();
    // Shows the main window in front of the others (a later start asked for it).
    void raiseMainWindow();

    // Empty until init() and again once the window is gone.
    QPointer<MainUserUi> mainUserUi;
};

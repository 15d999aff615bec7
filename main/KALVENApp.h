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

    // Empty until init() and again once the window is gone.
    QPointer<MainUserUi> mainUserUi;
};

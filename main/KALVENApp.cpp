#include "main/KALVENApp.h"

#include "main/AppFonts.h"
#include "main/TerminationSignals.h"
#include "main/UiControlSocket.h"
#include "vistrel/mainwindow/MainUserUi.h"

#include <QThreadPool>
#include <QTimer>
#include <QtDebug>

namespace {

constexpr int kPoolExpiryMs = 300000;
constexpr int kPoolMaxThreads = 3;

// Closes the main window after the given time, so that tests can run a whole start-up and
// shut-down without a user.
const char* const kQuitAfterEnv = "KALVEN_TEST_QUIT_AFTER_MS";

}  // namespace

KALVENApp::KALVENApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

KALVENApp::~KALVENApp()
{
    delete mainUserUi.data();
}

QString KALVENApp::installDir()
{
    return applicationDirPath() + QLatin1String("/..");
}

void KALVENApp::loadFont()
{
    const vexa::pc::AppFonts::Families families =
        vexa::pc::AppFonts::choose(installDir() + QLatin1String("/font"));
    setFont(vexa::pc::AppFonts::font(families));
    vexa::pc::AppFonts::logCoverage(families, font());
}

void KALVENApp::endOnSignal(int signalNumber)
{
    qInfo().noquote() << "Received" << TerminationSignals::nameOf(signalNumber)
                      << "- closing the application";
    // A flow may be waiting in a dialog's loop, deep below the main loop; exit() ends them all
    // and keeps any loop started meanwhile from running, so the flows return to here.
    QCoreApplication::exit(0);
}

void KALVENApp::closeMainWindow()
{
    if (!mainUserUi)
        return;
    mainUserUi->close();
    delete mainUserUi.data();
}

void KALVENApp::raiseMainWindow()
{
    qInfo() << "Another start of the application asked for its window";
    if (!mainUserUi)
        return;
    mainUserUi->setWindowState(mainUserUi->windowState() & ~Qt::WindowMinimized);
    mainUserUi->show();
    mainUserUi->raise();
    mainUserUi->activateWindow();
}

void KALVENApp::init()
{
    loadFont();
    QThreadPool::globalInstance()->setExpiryTimeout(kPoolExpiryMs);
    QThreadPool::globalInstance()->setMaxThreadCount(kPoolMaxThreads);

    mainUserUi = new MainUserUi();
    mainUserUi->setAttribute(Qt::WA_DeleteOnClose);
    connect(mainUserUi, &QObject::destroyed, this, &QCoreApplication::quit);
    installEventFilter(mainUserUi);
    mainUserUi->show();

    bool ok = false;
    const int quitAfterMs = qEnvironmentVariableIntValue(kQuitAfterEnv, &ok);
    if (ok && quitAfterMs >= 0)
        QTimer::singleShot(quitAfterMs, mainUserUi, &QWidget::close);

    const QString controlName = qEnvironmentVariable(UiControlSocket::kEnv);
    if (!controlName.isEmpty())
        (new UiControlSocket(this))->listen(controlName);
}

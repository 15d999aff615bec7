#include "main/KALVENApp.h"

#include "vistrel/mainwindow/MainUserUi.h"

#include <QFont>
#include <QFontDatabase>
#include <QThreadPool>
#include <QTimer>

namespace {

constexpr int kPoolExpiryMs = 300000;
constexpr int kPoolMaxThreads = 3;

// Closes the main window after the given time, so that tests can run a whole start-up and
// shut-down without a user.
const char* const kQuitAfterEnv = "KALVEN_TEST_QUIT_AFTER_MS";

// The first family of a font file; the default family when the file gives none.
QString loadFamily(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return QFont().family();
    QFont font(families.first());
    font.setStyleStrategy(QFont::PreferAntialias);
    return font.family();
}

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
    const QString fontDir = installDir() + QLatin1String("/font/");
    const QString sourceHan = loadFamily(fontDir + QLatin1String("SourceHanSansCN-Bold.otf"));
    const QString montserrat = loadFamily(fontDir + QLatin1String("Montserrat-Regular.ttf"));
    // Latin text takes the first family; everything else falls back to the second.
    QFont font(montserrat + QLatin1String(", ") + sourceHan);
    font.setItalic(false);
    setFont(font);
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
}

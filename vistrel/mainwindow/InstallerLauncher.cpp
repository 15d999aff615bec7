#include "vistrel/mainwindow/InstallerLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QtDebug>

namespace vexa::pc {

bool InstallerLauncher::showFolder(const QString& installerPath)
{
    const QString folder = QFileInfo(installerPath).absolutePath();
    qInfo() << "Installer not opened (no publisher signature check on this platform):"
            << installerPath;
    const bool shown = QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    qDebug() << "Show download folder" << folder << (shown ? "true" : "false");
    return shown;
}

}  // namespace vexa::pc

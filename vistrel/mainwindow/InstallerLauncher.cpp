#include "vistrel/mainwindow/InstallerLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QtDebug>

namespace vexa::pc {

bool InstallerLauncher::signatureValid(const QString& path, QString& reason)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        reason = QStringLiteral("not a file");
        return false;
    }
    reason = QStringLiteral("no publisher signature check on this platform");
    return false;
}

bool InstallerLauncher::open(const QString& path)
{
    QString reason;
    if (!signatureValid(path, reason)) {
        qWarning() << "Installer not opened:" << path << reason;
        return false;
    }
    const bool started = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    qDebug() << "Open installer" << path;
    qInfo() << "Start pc software upgrade process:" << (started ? "true" : "false");
    return started;
}

}  // namespace vexa::pc

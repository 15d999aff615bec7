#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

namespace vexa::pc::test {

QString sourceDir()
{
    return qEnvironmentVariable("KALVEN_TEST_SOURCE_DIR", QStringLiteral(KALVEN_SOURCE_DIR));
}

QString binaryDir()
{
    return qEnvironmentVariable("KALVEN_TEST_BINARY_DIR", QStringLiteral(KALVEN_BINARY_DIR));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(content) == content.size();
}

QString useTemporaryDataFolder()
{
    // Outlives GlobalParams, which writes its settings file at process exit.
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString usePrivateDataFolder(const QByteArray& settingsIni)
{
    const QString dataDir = useTemporaryDataFolder();
    QDir().mkpath(dataDir + QStringLiteral("/config"));
    QDir().mkpath(dataDir + QStringLiteral("/firmware"));
    if (!writeFile(dataDir + QStringLiteral("/config/kalven_macos.ini"), settingsIni))
        return QString();
    return dataDir;
}

}  // namespace vexa::pc::test

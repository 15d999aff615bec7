#include "main/SystemReport.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtDebug>

namespace vexa::pc {

void logSystemInfo()
{
    const struct
    {
        const char* label;
        QString value;
    } kLines[] = {
        {"Build CPU architecture:", QSysInfo::buildCpuArchitecture()},
        {"Current CPU architecture:", QSysInfo::currentCpuArchitecture()},
        {"Build ABI:", QSysInfo::buildAbi()},
        {"Kernel type:", QSysInfo::kernelType()},
        {"Kernel version:", QSysInfo::kernelVersion()},
        {"Product type:", QSysInfo::productType()},
        {"Product version:", QSysInfo::productVersion()},
        {"Pretty product name:", QSysInfo::prettyProductName()},
        {"Machine host name:", QSysInfo::machineHostName()},
        {"Machine unique id:", QString::fromLatin1(QSysInfo::machineUniqueId())},
        {"Boot unique id:", QString::fromLatin1(QSysInfo::bootUniqueId())},
    };
    for (const auto& line : kLines)
        qInfo().noquote() << line.label << line.value;
}

void logApplicationPaths(const QString& installDir)
{
    const struct
    {
        const char* label;
        QStandardPaths::StandardLocation location;
    } kLocations[] = {
        {"GenericDataLocation =", QStandardPaths::GenericDataLocation},
        {"AppDataLocation =", QStandardPaths::AppDataLocation},
        {"AppConfigLocation =", QStandardPaths::AppConfigLocation},
        {"DownloadLocation =", QStandardPaths::DownloadLocation},
    };
    qInfo().noquote() << "Application dir path =" << installDir;
    qInfo().noquote() << "Application name =" << QCoreApplication::applicationName();
    for (const auto& entry : kLocations)
        qInfo().noquote() << entry.label << QStandardPaths::writableLocation(entry.location);
}

}  // namespace vexa::pc

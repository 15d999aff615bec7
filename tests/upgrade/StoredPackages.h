#pragma once

// Firmware packages in the local store of a test's application-data folder, made for the
// product the store looks for, and the folders the job works in.

#include "comm/GlobalParams.h"
#include "sim/bus/SimCameraConfig.h"
#include "tests/package/TestBytes.h"
#include "tests/package/TestPackage.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

namespace vexa::pc::test {

inline QString dataDir(const char* sub)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/')
           + QLatin1String(sub) + QLatin1Char('/');
}

inline sim::SimCameraConfig model(const char* name, const char* firmware = "")
{
    sim::SimCameraConfig config;
    config.model = QLatin1String(name);
    config.firmwareVersion = QLatin1String(firmware);
    return config;
}

// A package for the product the store looks for (the settings' product information).
inline TestPackage packageFor(const QByteArray& platform, const QString& version, qint8 soc = 0)
{
    TestPackage package;
    package.product = GlobalParams::get().product.toLatin1();
    package.branch = GlobalParams::get().branch.toLatin1();
    package.platform = platform;
    package.version = version;
    package.socVersion = soc;
    package.modules = {{4, TestBytes::code(700, 21)},
                       {1, TestPackage::cameraPackage({{0, TestBytes::code(5000, 22)},
                                                       {7, TestBytes::code(2000, 23)},
                                                       {10, TestBytes::code(2500, 24)}})}};
    return package;
}

inline void useProduct(const char* product, const char* platform)
{
    GlobalParams::get().setProductInfo({{"product", QLatin1String(product)},
                                        {"branch", QStringLiteral("XB_E")},
                                        {"platform", QLatin1String(platform)},
                                        {"status", QStringLiteral("release")}});
}

inline bool store(const TestPackage& package)
{
    QDir().mkpath(dataDir("firmware"));
    return writeFile(dataDir("firmware") + package.fileName(), package.build());
}

}  // namespace vexa::pc::test

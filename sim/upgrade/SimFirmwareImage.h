#pragma once

#include "sim/upgrade/SimPackage.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vexa::pc::sim {

struct SimModel;

// The firmware a simulated camera of each model runs: a package of its product, branch,
// platform and build type holding a camera package (modules 0, 3 and the updater file system,
// 7 on the Hi3516 platforms and 10 elsewhere) and one opaque module (device id 2). Module
// contents are fixed per model; each module starts with a line naming the version, so two
// versions differ in a few bytes, as real releases mostly do.
class SimFirmwareImage
{
public:
    static constexpr uint32_t kCoreModule = 0;
    static constexpr uint32_t kApplicationModule = 3;
    static constexpr uint32_t kOpaqueDevice = 2;

    static SimPackageContents contents(const SimModel& model, const QString& version);
    static QByteArray build(const SimModel& model, const QString& version);

    static QByteArray product(const SimModel& model);
    static QByteArray branch(const SimModel& model);
    static QByteArray platform(const SimModel& model);
    static QByteArray buildType(const SimModel& model);
    // The camera module that holds the upgrade system on `platform`.
    static uint32_t updaterModule(const QByteArray& platform);

private:
    static QByteArray moduleData(const SimModel& model, uint32_t id, int size,
                                 const QString& version);
};

}  // namespace vexa::pc::sim

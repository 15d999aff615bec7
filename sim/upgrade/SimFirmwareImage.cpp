#include "sim/upgrade/SimFirmwareImage.h"

#include "sim/camera/SimCameraState.h"
#include "sim/camera/SimModel.h"

#include <array>

namespace vexa::pc::sim {

namespace {

// The identity tables the firmware reports indexes into.
constexpr std::array<const char*, 8> kProducts{"Kalven_torv_3P",
                                               "Kalven_torv_2P",
                                               "Kalven_vuro_2P",
                                               "Kalven_qx_1P",
                                               "Kalven_sela",
                                               "Kalven_vurolex",
                                               "",
                                               ""};
constexpr std::array<const char*, 4> kBranches{"XB_E", "XB_W", "", ""};
constexpr std::array<const char*, 8> kPlatforms{"Hi3559A", "Hi3519A", "Hi3516DV300", "Hi3516CV500",
                                                "SSC336Q", "SSC339G", "SSC359G",     ""};
constexpr std::array<const char*, 4> kBuildTypes{"release", "test", "debug", ""};

template <size_t N>
QByteArray entry(const std::array<const char*, N>& table, size_t index)
{
    return index < N ? QByteArray(table[index]) : QByteArray();
}

struct ModuleSize
{
    uint32_t id;
    int size;
};

}  // namespace

QByteArray SimFirmwareImage::product(const SimModel& model)
{
    return entry(kProducts, model.productIndex);
}
QByteArray SimFirmwareImage::branch(const SimModel& model)
{
    return entry(kBranches, model.firmwareIndex);
}
QByteArray SimFirmwareImage::platform(const SimModel& model)
{
    return entry(kPlatforms, model.platformIndex);
}
QByteArray SimFirmwareImage::buildType(const SimModel& model)
{
    return entry(kBuildTypes, model.deviceTypeIndex);
}

uint32_t SimFirmwareImage::updaterModule(const QByteArray& platform)
{
    return platform.startsWith("Hi3516") ? 7 : 10;
}

// Noise that bsdiff finds no pattern in, the same for every camera of the model.
QByteArray SimFirmwareImage::moduleData(const SimModel& model, uint32_t id, int size,
                                        const QString& version)
{
    QByteArray data(size, '\0');
    uint32_t state = qHash(QByteArray(model.name)) ^ (0x9E3779B9u * (id + 1));
    for (int i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        data[i] = static_cast<char>(state);
    }
    const QByteArray stamp = QStringLiteral("KALVEN %1 module %2 version %3\n")
                                 .arg(QLatin1String(model.name))
                                 .arg(id)
                                 .arg(version)
                                 .toLatin1();
    data.replace(0, stamp.size(), stamp);
    return data;
}

SimPackageContents SimFirmwareImage::contents(const SimModel& model, const QString& version)
{
    SimPackageContents contents;
    contents.product = product(model);
    contents.branch = branch(model);
    contents.platform = platform(model);
    contents.buildType = buildType(model);
    SimCameraState::packVersion(version, contents.version);
    contents.socVersion = model.socVersion;
    const ModuleSize cameraModules[] = {{kCoreModule, 96 * 1024},
                                        {kApplicationModule, 160 * 1024},
                                        {updaterModule(contents.platform), 48 * 1024}};
    for (const ModuleSize& module : cameraModules)
        contents.cameraModules << SimCameraModule{
            module.id, moduleData(model, module.id, module.size, version)};
    contents.modules << SimPackageModule{SimPackage::kCameraPackageId, {}}
                     << SimPackageModule{kOpaqueDevice, moduleData(model, 100 + kOpaqueDevice,
                                                                   24 * 1024, version)};
    return contents;
}

QByteArray SimFirmwareImage::build(const SimModel& model, const QString& version)
{
    return SimPackage::build(contents(model, version));
}

}  // namespace vexa::pc::sim

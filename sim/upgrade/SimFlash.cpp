#include "sim/upgrade/SimFlash.h"

#include "sim/SimBytes.h"
#include "sim/transfer/SimFileStore.h"
#include "sim/upgrade/SimFirmwareImage.h"

namespace vexa::pc::sim {

namespace {

struct ModuleHeader
{
    uint32_t devId;
    uint32_t size;
    uint32_t offset;
    uint32_t headOffset;
    uint32_t headLength;
};

ModuleHeader moduleHeaderAt(const uint8_t* record)
{
    return {simGetLe32(record), simGetLe32(record + 4), simGetLe32(record + 8),
            simGetLe32(record + 152), simGetLe32(record + 156)};
}

std::optional<QByteArray> fail(QString* problem, const QString& reason)
{
    if (problem != nullptr)
        *problem = reason;
    return std::nullopt;
}

}  // namespace

void SimFlash::factoryInstall(const SimModel& model, const QString& version)
{
    *this = SimFlash();
    const SimPackageContents contents = SimFirmwareImage::contents(model, version);
    install(SimPackage::build(contents), contents);
}

std::optional<QByteArray> SimFlash::rebuild(const QByteArray& head, QString* problem) const
{
    const uint8_t* header = simBytes(head);
    if (head.size() < SimPackage::kHeaderSize || !SimPackage::recordCrcHolds(header)
        || simGetLe32(header) != SimPackage::kMagic)
        return fail(problem, QStringLiteral("patch head header damaged"));
    const uint32_t dataOffset = simGetLe32(header + 4);
    const uint32_t total = simGetLe32(header + 8);
    const uint32_t count = simGetLe32(header + 12);
    if (count > SimPackage::kMaxModules || dataOffset != SimPackage::kHeaderSize * (count + 1)
        || dataOffset > static_cast<uint32_t>(head.size()) || total < dataOffset
        || total > SimFileStore::kMaxFileSize)
        return fail(problem, QStringLiteral("patch head sizes do not hold together"));
    QByteArray image(static_cast<int>(total), '\0');
    image.replace(0, static_cast<int>(dataOffset), head.left(static_cast<int>(dataOffset)));
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = header + SimPackage::kHeaderSize * (i + 1);
        const ModuleHeader module = moduleHeaderAt(record);
        if (!SimPackage::recordCrcHolds(record) || uint64_t{module.offset} + module.size > total
            || uint64_t{module.headOffset} + module.headLength > static_cast<uint64_t>(head.size())
            || module.headLength > module.size)
            return fail(problem, QStringLiteral("patch head module %1 damaged").arg(i));
        const QByteArray carried = head.mid(static_cast<int>(module.headOffset),
                                            static_cast<int>(module.headLength));
        image.replace(static_cast<int>(module.offset), carried.size(), carried);
        if (module.devId != SimPackage::kCameraPackageId)
            continue;
        const auto layout = SimPackage::readCameraPackage(carried, false, problem);
        if (!layout)
            return std::nullopt;
        for (const SimCameraModule& cameraModule : *layout) {
            if (uint64_t{cameraModule.offset} + cameraModule.size > module.size)
                return fail(problem, QStringLiteral("camera module %1 lies outside its package")
                                         .arg(cameraModule.id));
            const QByteArray partition =
                m_modules.value(cameraModule.id).left(static_cast<int>(cameraModule.size));
            image.replace(static_cast<int>(module.offset + cameraModule.offset), partition.size(),
                          partition);
        }
    }
    return image;
}

SimFlash::Target SimFlash::targetOf(const SimPackageContents& contents)
{
    if (contents.modules.size() != 1
        || contents.modules.first().devId != SimPackage::kCameraPackageId)
        return Target::MainSystem;
    const uint32_t updater = SimFirmwareImage::updaterModule(contents.platform);
    for (const SimCameraModule& module : contents.cameraModules) {
        if (module.id != SimFirmwareImage::kCoreModule && module.id != updater)
            return Target::MainSystem;
    }
    return Target::UpgradeSystem;
}

SimFlash::Target SimFlash::install(const QByteArray& package, const SimPackageContents& contents)
{
    for (const SimCameraModule& module : contents.cameraModules)
        m_modules.insert(module.id, module.data);
    const Target target = targetOf(contents);
    (target == Target::MainSystem ? m_mainPackage : m_upgradeSystemPackage) = package;
    return target;
}

}  // namespace vexa::pc::sim

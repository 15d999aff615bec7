#include "cloud/DevStateInfo.h"

#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"

#include <array>

namespace vexa::pc {

namespace {

using Builder = QJsonObject (*)(const QString&);

struct ModelBuilders
{
    Builder main;
    Builder ext;
};

// Indexed by product type: the Vuro builders read the Vuro status layout, the Sela builders
// the Sela layout.
constexpr std::array<ModelBuilders, 4> kBuilders = {{
    {&vuroMainStateInfo, &vuroExtStateInfo},
    {&vuroMainStateInfo, &vuroExtStateInfo},
    {&selaMainStateInfo, &selaExtStateInfo},
    {&selaMainStateInfo, &selaExtStateInfo},
}};

PushDevUsageState::DevUsageStateType stateInfo(const QString& sn, QJsonObject& out,
                                               PushDevUsageState::ReportKind kind)
{
    out = QJsonObject();
    const UvcDevices::DevicePtr device = UvcDevices::get().getDevBySn(sn);
    if (!device)
        return PushDevUsageState::DevUsageStateNone;
    const int productType = device->getProductType();
    const PushDevUsageState::DevUsageStateType type = PushDevUsageState::typeFor(productType, kind);
    if (type == PushDevUsageState::DevUsageStateNone)
        return type;
    const ModelBuilders& builders = kBuilders[size_t(productType)];
    out = (kind == PushDevUsageState::MainState ? builders.main : builders.ext)(sn);
    return type;
}

}  // namespace

PushDevUsageState::DevUsageStateType getMainStateInfo(const QString& sn, QJsonObject& out)
{
    return stateInfo(sn, out, PushDevUsageState::MainState);
}

PushDevUsageState::DevUsageStateType getExtStateInfo(const QString& sn, QJsonObject& out)
{
    return stateInfo(sn, out, PushDevUsageState::ExtState);
}

}  // namespace vexa::pc

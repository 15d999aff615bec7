#include "uvc/device/ModelStatus.h"

#include "uvc/commands/ProductTables.h"
#include "uvc/device/UvcDevice.h"

#include <array>

namespace vexa::pc {

namespace {

enum Width { Absent, U8, U16, S16 };

struct Spot
{
    int offset;
    Width width;
};

constexpr Spot kAbsent{-1, Absent};
constexpr int kFieldCount = static_cast<int>(StatusField::Count);
using Layout = std::array<Spot, kFieldCount>;

// Indexed by StatusField.
constexpr Layout kVuro = {{
    {CameraStatus::VuroAiTargetLock, U8},
    {CameraStatus::VuroGestureControl, U8},
    {CameraStatus::VuroAntiFlicker, U8},
    {CameraStatus::VuroZoom, U16},
    {CameraStatus::VuroHdr, U8},
    {CameraStatus::VuroFaceExposure, U8},
    {CameraStatus::VuroNoiseCancellation, U8},
    {CameraStatus::VuroRunState, U8},
    {CameraStatus::VuroSleepTime, S16},
    {CameraStatus::VuroScreenMode, U8},
    {CameraStatus::VuroFaceFocus, U8},
    {CameraStatus::VuroManualFocus, U8},
    {CameraStatus::VuroPortraitMode, U8},
    kAbsent,  // auto focus: read from the focus control instead
}};

constexpr Layout kSela = {{
    kAbsent,  // AI target lock
    kAbsent,  // gesture switch
    {CameraStatus::SelaAntiFlicker, U8},
    {CameraStatus::SelaZoom, U16},
    {CameraStatus::SelaHdr, U8},
    {CameraStatus::SelaFaceExposure, U8},
    {CameraStatus::SelaNoiseCancellation, U8},
    {CameraStatus::SelaRunState, U8},
    {CameraStatus::SelaSleepTime, S16},
    {CameraStatus::SelaScreenMode, U8},
    {CameraStatus::SelaFaceFocus, U8},
    kAbsent,  // manual focus position
    kAbsent,  // portrait mode
    {CameraStatus::SelaAutoFocus, U8},
}};

const Spot& spotOf(ModelStatus::Layout layout, StatusField field)
{
    const Layout& table = layout == ModelStatus::SelaLayout ? kSela : kVuro;
    return table[static_cast<size_t>(field)];
}

int readSpot(const CameraStatus& record, const Spot& spot)
{
    switch (spot.width) {
    case U16:
        return record.u16(spot.offset);
    case S16:
        return record.s16(spot.offset);
    default:
        return record.u8(spot.offset);
    }
}

// A Sela knows only asleep and privacy; anything else is its normal running state.
int selaMeaning(StatusField field, int raw)
{
    if (field == StatusField::RunState && raw != ModelStatus::RunAsleep
        && raw != ModelStatus::RunPrivacy) {
        return ModelStatus::RunAwake;
    }
    if (field == StatusField::AntiFlicker && raw > 1)
        return 2;
    return raw;
}

}  // namespace

ModelStatus::ModelStatus(const CameraStatus& record, Layout layout)
    : m_record(record)
    , m_layout(layout)
{
}

ModelStatus::ModelStatus(UvcDevice& camera, const CameraStatus& record)
    : ModelStatus(record, layoutOf(camera.getProductType()))
{
}

ModelStatus ModelStatus::lastOf(UvcDevice& camera)
{
    return ModelStatus(camera, camera.lastCameraStatus());
}

ModelStatus::Layout ModelStatus::layoutOf(int productType)
{
    return productType == ProductTables::ProductSela || productType == ProductTables::ProductSela4K
               ? SelaLayout
               : VuroLayout;
}

bool ModelStatus::has(StatusField field) const
{
    return field != StatusField::Count && spotOf(m_layout, field).width != Absent;
}

std::optional<int> ModelStatus::value(StatusField field) const
{
    if (!has(field))
        return std::nullopt;
    const int raw = readSpot(m_record, spotOf(m_layout, field));
    return m_layout == SelaLayout ? selaMeaning(field, raw) : raw;
}

std::optional<bool> ModelStatus::flag(StatusField field) const
{
    const std::optional<int> v = value(field);
    if (!v)
        return std::nullopt;
    return *v != 0;
}

}  // namespace vexa::pc

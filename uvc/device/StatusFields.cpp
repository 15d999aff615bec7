#include "uvc/device/StatusFields.h"

#include "uvc/commands/ProductTables.h"

#include <array>

namespace vexa::pc {

namespace {

enum Width { U8, U16, S16 };

// Where each field sits in either layout; -1 where the model does not report it.
struct Place
{
    int vuro;
    int sela;
    Width width;
};

using C = CameraStatus;
constexpr std::array<Place, StatusFields::FieldCount> kPlaces{{
    {C::VuroAiTargetLock, -1, U8},
    {C::VuroGestureControl, -1, U8},
    {C::VuroAntiFlicker, C::SelaAntiFlicker, U8},
    {C::VuroZoom, C::SelaZoom, U16},
    {C::VuroHdr, C::SelaHdr, U8},
    {C::VuroFaceExposure, C::SelaFaceExposure, U8},
    {C::VuroNoiseCancellation, C::SelaNoiseCancellation, U8},
    {C::VuroRunState, C::SelaRunState, U8},
    {C::VuroSleepTime, C::SelaSleepTime, S16},
    {C::VuroScreenMode, C::SelaScreenMode, U8},
    {C::VuroFaceFocus, C::SelaFaceFocus, U8},
    {C::VuroManualFocus, -1, U8},
    {C::VuroPortraitMode, -1, U8},
    {-1, C::SelaMediaMode, U8},
    {-1, C::SelaBackgroundKind, U8},
    {-1, C::SelaBlurLevel, U8},
    {-1, C::SelaAutoFramingSize, U8},
    {-1, C::SelaAutoFocus, U8},
}};

int offsetOf(StatusFields::Field field, StatusFields::Layout layout)
{
    if (field < 0 || field >= StatusFields::FieldCount)
        return -1;
    const Place& place = kPlaces[size_t(field)];
    return layout == StatusFields::SelaLayout ? place.sela : place.vuro;
}

}  // namespace

StatusFields::Layout StatusFields::layoutOf(int productType)
{
    return productType == ProductTables::ProductSela || productType == ProductTables::ProductSela4K
               ? SelaLayout
               : VuroLayout;
}

StatusFields::StatusFields(const CameraStatus& status, Layout layout)
    : m_status(status)
    , m_layout(layout)
{
}

bool StatusFields::has(Field field) const
{
    return offsetOf(field, m_layout) >= 0;
}

std::optional<int> StatusFields::value(Field field) const
{
    if (!has(field))
        return std::nullopt;
    const int v = raw(field);
    if (m_layout != SelaLayout)
        return v;
    // The Sela models name only the states that are not normal, and every anti-flicker value
    // other than off and 50 Hz is 60 Hz.
    if (field == RunState)
        return v == kRunAsleep || v == kRunPrivacy ? v : kRunAwake;
    if (field == AntiFlicker)
        return v <= 1 ? v : 2;
    return v;
}

int StatusFields::raw(Field field) const
{
    const int offset = offsetOf(field, m_layout);
    switch (kPlaces[size_t(field)].width) {
    case U16:
        return m_status.u16(offset);
    case S16:
        return m_status.s16(offset);
    case U8:
        break;
    }
    return m_status.u8(offset);
}

}  // namespace vexa::pc

#include "sim/camera/SimSettingItems.h"

#include "sim/camera/SimCameraState.h"

#include <algorithm>

namespace vexa::pc::sim {

namespace {

constexpr int kRecordSize = 60;

enum class ItemKind {
    Value,     // the little-endian value into one field
    Signed,    // the same, a signed value
    Pair,      // two bytes into two fields
    Inverted,  // the field takes 0 for a non-zero byte and 1 for zero
};

struct Item
{
    uint8_t id;
    uint8_t length;
    ItemKind kind;
    SimField field;
    SimField second;
};

constexpr SimField kNone = SimField::Count;

constexpr Item kItems[] = {
    {0x00, 1, ItemKind::Value, SimField::MediaMode, kNone},
    {0x01, 1, ItemKind::Value, SimField::Hdr, kNone},
    {0x03, 1, ItemKind::Value, SimField::FaceExposure, kNone},
    {0x04, 1, ItemKind::Value, SimField::FieldOfView, kNone},
    {0x05, 1, ItemKind::Value, SimField::BackgroundMode, kNone},
    {0x06, 1, ItemKind::Value, SimField::MaskLevel, kNone},
    {0x07, 1, ItemKind::Value, SimField::ButtonMode, kNone},
    {0x08, 3, ItemKind::Value, SimField::ButtonAction, kNone},
    {0x0A, 1, ItemKind::Value, SimField::NoiseCancellation, kNone},
    {0x0B, 2, ItemKind::Signed, SimField::SleepTime, kNone},
    {0x0C, 1, ItemKind::Value, SimField::ScreenMode, kNone},
    {0x0D, 2, ItemKind::Pair, SimField::AutoFramingMode, SimField::AutoFramingSize},
    {0x0E, 2, ItemKind::Value, SimField::ImageReplace, kNone},
    {0x10, 1, ItemKind::Value, SimField::BackgroundColor, kNone},
    {0x11, 1, ItemKind::Inverted, SimField::BackgroundEnabled, kNone},
    {0x12, 1, ItemKind::Value, SimField::PortraitMode, kNone},
};

int littleEndian(const uint8_t* value, int length, bool isSigned)
{
    int result = 0;
    for (int b = 0; b < length; ++b)
        result |= value[b] << (8 * b);
    const int signBit = 1 << (8 * length - 1);
    if (isSigned && (result & signBit) != 0)
        result -= signBit << 1;
    return result;
}

bool resetsGimbal(const uint8_t* record)
{
    return std::all_of(record, record + kRecordSize, [](uint8_t b) { return b == 0; });
}

}  // namespace

bool SimSettingItems::apply(const uint8_t* record, SimCameraState& state)
{
    if (resetsGimbal(record))
        return state.gimbal().moveTo(SimAttitude());
    const auto* item = std::find_if(std::begin(kItems), std::end(kItems),
                                    [&](const Item& i) { return i.id == record[0]; });
    if (item == std::end(kItems) || record[1] != item->length)
        return false;
    const uint8_t* value = record + 2;
    switch (item->kind) {
    case ItemKind::Value:
    case ItemKind::Signed:
        return state.setField(item->field,
                              littleEndian(value, item->length, item->kind == ItemKind::Signed));
    case ItemKind::Pair:
        return state.setField(item->field, value[0]) && state.setField(item->second, value[1]);
    case ItemKind::Inverted:
        return state.setField(item->field, value[0] == 0 ? 1 : 0);
    }
    return false;
}

}  // namespace vexa::pc::sim

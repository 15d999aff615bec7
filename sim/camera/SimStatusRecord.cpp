#include "sim/camera/SimStatusRecord.h"

#include "sim/camera/SimCameraState.h"
#include "sim/camera/SimModel.h"

#include <vector>

namespace vexa::pc::sim {

namespace {

struct StatusByte
{
    int offset;
    int width;
    SimField field;
};

const std::vector<StatusByte> kVuroLayout{
    {0, 1, SimField::AiTargetLock},
    {1, 1, SimField::GestureControl},
    {3, 1, SimField::AntiFlicker},
    {4, 2, SimField::Zoom},
    {6, 1, SimField::Hdr},
    {7, 1, SimField::FaceExposure},
    {8, 1, SimField::NoiseCancellation},
    {9, 1, SimField::RunState},
    {10, 2, SimField::SleepTime},
    {12, 1, SimField::ScreenMode},
    {13, 1, SimField::FaceFocus},
    {15, 1, SimField::ManualFocus},
    {16, 1, SimField::PortraitMode},
};

const std::vector<StatusByte> kSelaLayout{
    {0, 1, SimField::MediaMode},          {1, 1, SimField::Hdr},
    {2, 1, SimField::RunState},           {3, 1, SimField::FaceExposure},
    {5, 1, SimField::BackgroundMode},     {6, 1, SimField::MaskLevel},
    {7, 1, SimField::AntiFlicker},        {8, 2, SimField::Zoom},
    {14, 1, SimField::NoiseCancellation}, {15, 1, SimField::ScreenMode},
    {17, 1, SimField::AutoFramingSize},   {18, 2, SimField::SleepTime},
    {23, 1, SimField::FaceFocus},         {24, 1, SimField::AutoFocus},
};

}  // namespace

QByteArray SimStatusRecord::build(const SimCameraState& state)
{
    const auto& layout = state.model().statusLayout == SimStatusLayout::Sela ? kSelaLayout
                                                                             : kVuroLayout;
    QByteArray record(kSize, '\0');
    for (const StatusByte& entry : layout) {
        const auto value = static_cast<uint32_t>(state.field(entry.field));
        for (int b = 0; b < entry.width; ++b)
            record[entry.offset + b] = static_cast<char>(value >> (8 * b));
    }
    return record;
}

}  // namespace vexa::pc::sim

#include "sim/camera/SimPresets.h"

namespace vexa::pc::sim {

bool SimPresets::store(const SimPreset& preset)
{
    if (preset.id >= kSlots)
        return false;
    m_presets.insert(preset.id, preset);
    return true;
}

std::optional<SimPreset> SimPresets::find(uint8_t id) const
{
    const auto it = m_presets.constFind(id);
    if (it == m_presets.constEnd())
        return std::nullopt;
    return *it;
}

}  // namespace vexa::pc::sim

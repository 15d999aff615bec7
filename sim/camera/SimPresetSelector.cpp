#include "sim/camera/SimPresetSelector.h"

#include "sim/SimBytes.h"
#include "sim/camera/SimCameraState.h"

#include <algorithm>
#include <cstring>

namespace vexa::pc::sim {

namespace {

enum Operation : uint8_t { Add = 0x00, Remove = 0x01, Query = 0x02, GoTo = 0x03 };

constexpr uint8_t kQueryOne = 0x01;
constexpr uint8_t kAnswerSync = 0xAA;
constexpr int kRecordHeader = 10;  // id, x, y, z, zoom, name length
constexpr int kMaxAddedName = SimPresetSelector::kRecordSize - 1 - kRecordHeader;

bool add(const uint8_t* record, SimCameraState& state)
{
    const uint8_t* p = record + 1;
    const int nameLength = p[9];
    if (nameLength > kMaxAddedName)
        return false;
    SimPreset preset;
    preset.id = p[0];
    preset.x = static_cast<int16_t>(simGetLe16(p + 1));
    preset.y = static_cast<int16_t>(simGetLe16(p + 3));
    preset.z = static_cast<int16_t>(simGetLe16(p + 5));
    preset.zoom = simGetLe16(p + 7);
    preset.name = QByteArray(reinterpret_cast<const char*>(p + kRecordHeader), nameLength);
    return state.presets().store(preset);
}

QByteArray answerFor(const SimPresets& presets, uint8_t id)
{
    QByteArray answer(SimPresetSelector::kRecordSize, '\0');
    answer[0] = static_cast<char>(kAnswerSync);
    answer[1] = static_cast<char>(kQueryOne);
    const auto preset = presets.find(id);
    if (!preset) {
        answer[2] = 1;
        return answer;
    }
    auto* p = reinterpret_cast<uint8_t*>(answer.data()) + 3;
    p[0] = preset->id;
    simPutLe16(p + 1, static_cast<uint16_t>(preset->x));
    simPutLe16(p + 3, static_cast<uint16_t>(preset->y));
    simPutLe16(p + 5, static_cast<uint16_t>(preset->z));
    simPutLe16(p + 7, preset->zoom);
    p[9] = static_cast<uint8_t>(preset->name.size());
    const int room = SimPresetSelector::kRecordSize - 3 - kRecordHeader;
    std::memcpy(p + kRecordHeader, preset->name.constData(),
                static_cast<size_t>(std::min<int>(room, preset->name.size())));
    return answer;
}

bool goTo(uint8_t id, SimCameraState& state)
{
    const auto preset = state.presets().find(id);
    if (!preset)
        return true;  // nothing stored there: the camera stays put
    if (!state.gimbal().moveTo({preset->x, preset->y, preset->z}))
        return false;
    state.setShownZoom(preset->zoom / 100.0);
    return true;
}

}  // namespace

bool SimPresetSelector::set(const uint8_t* record, SimCameraState& state)
{
    switch (record[0]) {
    case Add:
        return add(record, state);
    case Remove:
        state.presets().remove(record[1]);
        return true;
    case Query:
        if (record[1] != kQueryOne)
            return false;
        state.presets().setAnswer(answerFor(state.presets(), record[2]));
        return true;
    case GoTo:
        return goTo(record[1], state);
    default:
        return false;
    }
}

void SimPresetSelector::get(uint8_t* record, const SimCameraState& state)
{
    std::memset(record, 0, kRecordSize);
    const QByteArray answer = state.presets().answer();
    std::memcpy(record, answer.constData(),
                static_cast<size_t>(std::min<int>(kRecordSize, answer.size())));
}

}  // namespace vexa::pc::sim

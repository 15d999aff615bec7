#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

#include <cstdint>
#include <optional>

namespace vexa::pc::sim {

// A preset position as the camera keeps it: attitude in hundredths of a degree, the zoom
// factor the host showed times 100, and the name bytes as received.
struct SimPreset
{
    uint8_t id = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint16_t zoom = 100;
    QByteArray name;
};

// The camera's preset slots. Not thread-safe: the owning camera serialises access.
class SimPresets
{
public:
    static constexpr int kSlots = 16;

    bool store(const SimPreset& preset);  // false for an id beyond the slots
    void remove(uint8_t id) { m_presets.remove(id); }
    std::optional<SimPreset> find(uint8_t id) const;
    QList<SimPreset> all() const { return m_presets.values(); }
    void clear() { m_presets.clear(); }

    // What the last query answered, read back on selector 7.
    QByteArray answer() const { return m_answer; }
    void setAnswer(const QByteArray& answer) { m_answer = answer; }

private:
    QMap<uint8_t, SimPreset> m_presets;
    QByteArray m_answer;
};

}  // namespace vexa::pc::sim

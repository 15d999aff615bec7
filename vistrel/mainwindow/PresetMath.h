#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace vexa::pc {

// The arithmetic of preset positions: default names, the range a preset may lie in, and the
// speeds that bring every gimbal axis to a preset at the same moment.
class PresetMath
{
public:
    static constexpr int kPitchLimit = 6000;  // hundredths of a degree, either way
    static constexpr int kPanLimit = 12800;   // camera units, shown as +-130 degrees
    static constexpr double kMinTravelTime = 20.0;
    static constexpr double kDefaultSpeedRef = 20.0;

    struct Speeds
    {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
    };

    // Axis-wise ways (target minus current) divided by the travel time: the longest way at
    // speedRef, short ways slowed so that no move takes less than kMinTravelTime.
    static Speeds travelSpeeds(int dx, int dy, int dz, double speedRef);

    // The name a new preset in slot `id` gets: prefix + (id + 1) unless a slot already has
    // that name; then prefix + 1, 2, ... up to `slotCount`, the first not taken (the last
    // tried when all are).
    static QString defaultName(const QStringList& names, int id, const QString& prefix,
                               int slotCount);

    // A default name (a language's default-name prefix followed by a number, and nothing
    // else) in the language of `prefix`; any other name, one the user typed, as it is.
    static QString withPrefix(const QString& name, const QString& prefix);

    // The degrees shown for an attitude outside the range.
    static float pitchDegrees(int pitch) { return pitch / 100.0f; }
    static float panDegrees(int pan) { return pan * 130.0f / 12800.0f; }
    static bool pitchInRange(int pitch) { return pitch >= -kPitchLimit && pitch <= kPitchLimit; }
    static bool panInRange(int pan) { return pan >= -kPanLimit && pan <= kPanLimit; }
};

}  // namespace vexa::pc

#pragma once

#include <array>
#include <cstdint>

namespace vexa::pc::sim {

class SimClock;

// Gimbal attitude in hundredths of a degree: x the roll axis, y the tilt, z the pan.
struct SimAttitude
{
    int x = 0;
    int y = 0;
    int z = 0;

    bool operator==(const SimAttitude& other) const
    {
        return x == other.x && y == other.y && z == other.z;
    }
    bool operator!=(const SimAttitude& other) const { return !(*this == other); }
};

// The camera's three-axis gimbal: it moves over time, at commanded speeds or towards a
// commanded attitude, within its mechanical limits. Its attitude is worked out from the last
// command and the camera's clock whenever it is asked, so nothing has to run in the background.
// Speeds are in hundredths of a degree per second. Not thread-safe: the owning camera
// serialises access.
class SimGimbal
{
public:
    // Mechanical limits: roll +-30, tilt +-90, pan +-170 degrees (the range PANTILT_ABSOLUTE
    // reports).
    static constexpr std::array<int, 3> kLimits{3000, 9000, 17000};
    // Fastest the motors turn: 200 degrees per second.
    static constexpr double kMaxSpeed = 20000;
    // Speed of moves whose speed the camera chooses itself (reset, presets, power-on position,
    // PANTILT_ABSOLUTE): 90 degrees per second.
    static constexpr double kMoveSpeed = 9000;

    explicit SimGimbal(const SimClock& clock);

    // Where the gimbal is now, rounded to whole hundredths.
    SimAttitude attitude() const;
    bool isMoving() const;

    // Every axis turns at its speed (negative: towards the lower limit) until told otherwise
    // or stopped by a limit. False while locked.
    bool moveAt(double x, double y, double z);
    // Every axis turns towards the target (limited to the axis range) at the magnitude of its
    // speed; an axis with speed 0 holds still. False while locked.
    bool moveTo(const SimAttitude& target, double speedX, double speedY, double speedZ);
    bool moveTo(const SimAttitude& target)
    {
        return moveTo(target, kMoveSpeed, kMoveSpeed, kMoveSpeed);
    }
    // Stands still at once at `attitude` (power-on).
    void place(const SimAttitude& attitude);

    bool isLocked() const { return m_locked; }
    // Locking holds the gimbal where it is.
    void setLocked(bool locked);

private:
    struct Axis
    {
        double start = 0;     // position when the current motion began
        double velocity = 0;  // continuous motion; 0 when moving towards a target
        bool toTarget = false;
        double target = 0;
        double speed = 0;  // towards the target
        double limit = 0;
    };

    double positionOf(const Axis& axis, double elapsedS) const;
    // Begins a new motion from where every axis is now.
    void rebase();

    const SimClock& m_clock;
    std::array<Axis, 3> m_axes;
    double m_startMs = 0;
    bool m_locked = false;
};

}  // namespace vexa::pc::sim

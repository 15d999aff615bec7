#include "sim/camera/SimGimbal.h"

#include "sim/camera/SimClock.h"

#include <algorithm>
#include <cmath>

namespace vexa::pc::sim {

namespace {

double clampSpeed(double speed)
{
    if (!std::isfinite(speed))
        return 0;
    return std::clamp(speed, -SimGimbal::kMaxSpeed, SimGimbal::kMaxSpeed);
}

}  // namespace

SimGimbal::SimGimbal(const SimClock& clock)
    : m_clock(clock)
{
    for (size_t i = 0; i < m_axes.size(); ++i)
        m_axes[i].limit = kLimits[i];
    m_startMs = m_clock.nowMs();
}

double SimGimbal::positionOf(const Axis& axis, double elapsedS) const
{
    if (axis.toTarget) {
        const double way = axis.target - axis.start;
        const double travelled = std::min(std::abs(way), axis.speed * elapsedS);
        return axis.start + std::copysign(travelled, way);
    }
    return std::clamp(axis.start + axis.velocity * elapsedS, -axis.limit, axis.limit);
}

SimAttitude SimGimbal::attitude() const
{
    const double elapsedS = (m_clock.nowMs() - m_startMs) / 1000.0;
    std::array<int, 3> rounded{};
    for (size_t i = 0; i < m_axes.size(); ++i)
        rounded[i] = static_cast<int>(std::lround(positionOf(m_axes[i], elapsedS)));
    return {rounded[0], rounded[1], rounded[2]};
}

bool SimGimbal::isMoving() const
{
    const double elapsedS = (m_clock.nowMs() - m_startMs) / 1000.0;
    return std::any_of(m_axes.begin(), m_axes.end(), [&](const Axis& axis) {
        const double now = positionOf(axis, elapsedS);
        if (axis.toTarget)
            return now != axis.target;
        return axis.velocity != 0 && std::abs(now) < axis.limit;
    });
}

void SimGimbal::rebase()
{
    const double nowMs = m_clock.nowMs();
    const double elapsedS = (nowMs - m_startMs) / 1000.0;
    for (Axis& axis : m_axes) {
        axis.start = positionOf(axis, elapsedS);
        axis.velocity = 0;
        axis.toTarget = false;
    }
    m_startMs = nowMs;
}

bool SimGimbal::moveAt(double x, double y, double z)
{
    if (m_locked)
        return false;
    rebase();
    const std::array<double, 3> speeds{x, y, z};
    for (size_t i = 0; i < m_axes.size(); ++i)
        m_axes[i].velocity = clampSpeed(speeds[i]);
    return true;
}

bool SimGimbal::moveTo(const SimAttitude& target, double speedX, double speedY, double speedZ)
{
    if (m_locked)
        return false;
    rebase();
    const std::array<int, 3> targets{target.x, target.y, target.z};
    const std::array<double, 3> speeds{speedX, speedY, speedZ};
    for (size_t i = 0; i < m_axes.size(); ++i) {
        Axis& axis = m_axes[i];
        axis.speed = std::abs(clampSpeed(speeds[i]));
        axis.target = std::clamp<double>(targets[i], -axis.limit, axis.limit);
        axis.toTarget = axis.speed > 0;
    }
    return true;
}

void SimGimbal::place(const SimAttitude& attitude)
{
    const std::array<int, 3> values{attitude.x, attitude.y, attitude.z};
    for (size_t i = 0; i < m_axes.size(); ++i) {
        Axis& axis = m_axes[i];
        axis.start = std::clamp<double>(values[i], -axis.limit, axis.limit);
        axis.velocity = 0;
        axis.toTarget = false;
    }
    m_startMs = m_clock.nowMs();
}

void SimGimbal::setLocked(bool locked)
{
    if (locked)
        rebase();
    m_locked = locked;
}

}  // namespace vexa::pc::sim

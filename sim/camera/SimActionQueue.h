#pragma once

#include <QByteArray>

#include <deque>
#include <functional>

namespace vexa::pc::sim {

// Work that a firmware handler asks of the camera as a whole, carried out by the camera once the
// handler has returned (SimCamera): restarts, shell commands and work due later. A handler runs
// deep inside one control request and sees only its part of the camera; the camera sees all.
// Not thread-safe: the owning camera serialises access.
class SimActionQueue
{
public:
    struct Action
    {
        enum Kind { Restart, Shell, Later };

        Kind kind = Restart;
        int systemType = 0;          // Restart: the system the camera comes back in
        QByteArray text;             // Shell: the command line
        double cameraMs = 0;         // Later: the delay, in camera time
        std::function<void()> work;  // Later: runs under the camera's lock, unless it restarted
    };

    // Leave the bus and come back running `systemType` (1 the main system, 2 the upgrade
    // program).
    void restart(int systemType);
    void shell(const QByteArray& commandLine);
    void later(double cameraMs, std::function<void()> work);

    bool isEmpty() const { return m_actions.empty(); }
    Action takeFirst();
    void clear() { m_actions.clear(); }

private:
    std::deque<Action> m_actions;
};

}  // namespace vexa::pc::sim

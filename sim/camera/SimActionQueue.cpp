#include "sim/camera/SimActionQueue.h"

namespace vexa::pc::sim {

void SimActionQueue::restart(int systemType)
{
    Action action;
    action.kind = Action::Restart;
    action.systemType = systemType;
    m_actions.push_back(std::move(action));
}

void SimActionQueue::shell(const QByteArray& commandLine)
{
    Action action;
    action.kind = Action::Shell;
    action.text = commandLine;
    m_actions.push_back(std::move(action));
}

void SimActionQueue::later(double cameraMs, std::function<void()> work)
{
    Action action;
    action.kind = Action::Later;
    action.cameraMs = cameraMs;
    action.work = std::move(work);
    m_actions.push_back(std::move(action));
}

SimActionQueue::Action SimActionQueue::takeFirst()
{
    Action action = std::move(m_actions.front());
    m_actions.pop_front();
    return action;
}

}  // namespace vexa::pc::sim

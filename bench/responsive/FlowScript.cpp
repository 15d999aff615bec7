#include "bench/responsive/FlowScript.h"

#include "bench/responsive/StallWatch.h"

namespace {

constexpr int kPollMs = 10;

}  // namespace

FlowScript::FlowScript(StallWatch& watch, QObject* parent)
    : QObject(parent)
    , m_watch(watch)
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &FlowScript::poll);
}

void FlowScript::add(const QString& phase, Action act, Condition until, int timeoutMs)
{
    m_steps.append({phase, std::move(act), std::move(until), timeoutMs});
}

void FlowScript::pause(const QString& phase, int ms)
{
    // The step clock starts when the step does, so the pause is measured from there.
    add(
        phase, nullptr, [this, ms] { return m_stepClock.elapsed() >= ms; }, ms + 1000);
}

void FlowScript::start()
{
    m_current = -1;
    m_poll.start();
    next();
}

void FlowScript::next()
{
    ++m_current;
    if (m_current >= m_steps.size()) {
        m_poll.stop();
        emit finished();
        return;
    }
    const Step& step = m_steps.at(m_current);
    m_watch.setPhase(step.phase);
    m_stepClock.start();
    if (step.act)
        step.act();
    if (!step.until)
        next();
}

void FlowScript::poll()
{
    if (m_current < 0 || m_current >= m_steps.size())
        return;
    const Step& step = m_steps.at(m_current);
    if (step.until()) {
        next();
    } else if (m_stepClock.elapsed() > step.timeoutMs) {
        m_timedOut.append(step.phase);
        next();
    }
}

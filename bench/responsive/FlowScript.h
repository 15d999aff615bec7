#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class StallWatch;

// Plays a list of user actions on the thread's event loop, as a user would: each step acts
// once, then the script waits (processing events) until the step's condition holds or its
// time is up. The stall watch is told which phase each step belongs to.
class FlowScript : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;
    using Condition = std::function<bool()>;

    explicit FlowScript(StallWatch& watch, QObject* parent = nullptr);

    // Acts, then waits until `until` holds (at most `timeoutMs`); no condition: goes on at once.
    void add(const QString& phase, Action act, Condition until = {}, int timeoutMs = 60000);
    // Lets the event loop run for `ms`.
    void pause(const QString& phase, int ms);

    void start();
    // Steps whose condition did not come true in time.
    QStringList timedOut() const { return m_timedOut; }

signals:
    void finished();

private:
    struct Step
    {
        QString phase;
        Action act;
        Condition until;
        int timeoutMs;
    };

    void next();
    void poll();

    StallWatch& m_watch;
    QList<Step> m_steps;
    int m_current = -1;
    QTimer m_poll;
    QElapsedTimer m_stepClock;
    QStringList m_timedOut;
};

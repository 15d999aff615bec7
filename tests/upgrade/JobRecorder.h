#pragma once

// What an upgrade or log-export job reports, received on the test thread as the progress
// dialog receives it (queued). The worker's end arrives after everything it reported.

#include "uvc/upgrade/UvcPatchUpgrade.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <algorithm>

namespace vexa::pc::test {

class JobRecorder : public QObject
{
    Q_OBJECT

public:
    explicit JobRecorder(UvcPatchUpgrade& job)
    {
        connect(&job, &UvcPatchUpgrade::progressUpdate, this, &JobRecorder::onProgress);
        connect(&job, &QThread::finished, this, [this] { ended = true; });
    }

    QList<QPair<int, QString>> seen;
    bool ended = false;

    int count(int value) const
    {
        return int(std::count_if(seen.begin(), seen.end(),
                                 [value](const auto& p) { return p.first == value; }));
    }
    QList<int> values() const
    {
        QList<int> out;
        for (const auto& p : seen)
            out.append(p.first);
        return out;
    }
    // The progress ticks of an upgrade: values 0..99 without a text.
    QList<int> ticks() const
    {
        QList<int> out;
        for (const auto& p : seen) {
            if (isTick(p))
                out.append(p.first);
        }
        return out;
    }
    // Every report but the ticks.
    QList<QPair<int, QString>> reports() const
    {
        QList<QPair<int, QString>> out;
        for (const auto& p : seen) {
            if (!isTick(p))
                out.append(p);
        }
        return out;
    }
    static bool isTick(const QPair<int, QString>& report)
    {
        return report.first >= 0 && report.first < 100 && report.second.isEmpty();
    }
    // The last report, which ends the job when it is an outcome.
    QPair<int, QString> last() const
    {
        return seen.isEmpty() ? qMakePair(1000, QString()) : seen.last();
    }

public slots:
    void onProgress(int value, const QString& msg) { seen.append({value, msg}); }
};

}  // namespace vexa::pc::test

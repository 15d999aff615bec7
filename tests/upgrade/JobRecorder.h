#pragma once

// What an upgrade or log-export job reports, received on the test thread as the progress
// dialog receives it (queued).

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
    }

    QList<QPair<int, QString>> seen;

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
    // The last report, which ends the job when it is an outcome.
    QPair<int, QString> last() const { return seen.isEmpty() ? qMakePair(1000, QString()) : seen.last(); }

public slots:
    void onProgress(int value, const QString& msg) { seen.append({value, msg}); }
};

}  // namespace vexa::pc::test

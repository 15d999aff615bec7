#pragma once

// A receiver of named-slot replies with the slots the application's windows offer; it notes
// what arrived and on which thread.

#include <QList>
#include <QObject>
#include <QThread>
#include <QVariantList>

#include <atomic>

namespace vexa::pc::test {

class ReplyReceiver : public QObject
{
    Q_OBJECT

public:
    QList<int> statuses;
    QList<QVariantList> aiStatuses;
    std::atomic<QThread*> deliveredOn{nullptr};

public slots:
    void onDevStatusUpdate(int status)
    {
        deliveredOn = QThread::currentThread();
        statuses.append(status);
    }
    void onAiStatusUpdate(int target, int zoom, int mode, int modeVertical, float factor)
    {
        deliveredOn = QThread::currentThread();
        aiStatuses.append({target, zoom, mode, modeVertical, double(factor)});
    }
};

}  // namespace vexa::pc::test

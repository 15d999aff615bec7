#pragma once

#include <QJsonObject>
#include <QRunnable>

namespace vexa::pc {

// A one-shot job that posts one fixed report to the statistics server. Callers create it with
// new, start it with CloudJobs::start() and keep no pointer: the pool deletes it after run().
// Nothing is reported back; a failed report is logged and lost, and with a placeholder
// statistics host nothing is sent.
class PushToServer : public QRunnable
{
public:
    // Which report, and so which path of the statistics server.
    enum PushInfoType : int {
        PushDevInfo = 0,        // "/dev/submit/"
        PushDevStatus = 1,      // "/dev/status/submit/"
        PushFunctionCount = 2,  // "/dev/function/count/"
        PushAppSettings = 3,    // "/vistrel/status/submit/"
        PushDevNum = 4,         // "/vistrel/devnum/stat/"
        PushNone = 5,           // a default-constructed job: sends nothing
    };

    PushToServer();
    PushToServer(QJsonObject body, PushInfoType type);

    void run() override;

    // The path of a report type, or a null text for a type that has none.
    static QString pathOf(PushInfoType type);

private:
    QJsonObject body;
    PushInfoType type;
};

}  // namespace vexa::pc

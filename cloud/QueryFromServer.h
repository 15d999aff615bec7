#pragma once

#include "cloud/NamedSlotReply.h"

#include <QJsonObject>
#include <QRunnable>
#include <QSharedPointer>
#include <QString>

#include <memory>

namespace vexa::pc {

// A one-shot job that asks the firmware-query server for the newest package of one product
// line and hands the accepted package object, or an empty object, to a named slot of the
// object that asked. Created with new on the receiver's thread, started with
// CloudJobs::start(), deleted by the pool after run().
//
// The result goes through a guarded pointer: a receiver deleted while the query is under way
// gets nothing. When the request cannot even be started, nothing is delivered.
class QueryFromServer : public QRunnable
{
public:
    enum QueryInfoType : int {
        QueryPcSoftware = 0,  // the application installer
        QueryFirmware = 1,    // one camera's firmware
        QueryNone = 2,        // a default-constructed job: asks nothing
    };

    QueryFromServer();
    // `receiver` may be null (nothing is delivered); `method` names its slot taking one
    // QJsonObject, for example "onInfoFromServer".
    QueryFromServer(QJsonObject body, QueryInfoType type, QObject* receiver,
                    QSharedPointer<QString> method);
    ~QueryFromServer() override;

    void run() override;

private:
    void completeBody(QJsonObject& request) const;

    QJsonObject body;
    QueryInfoType type;
    std::unique_ptr<NamedSlotReply> reply;
};

}  // namespace vexa::pc

#pragma once

#include "cloud/ActionType.h"
#include "cloud/PushDevUsageState.h"

#include <QString>
#include <QVariant>

namespace vexa::pc {

// Reports one user action on the camera with serial number `sn` to the statistics server: the
// event is built at once on the caller's thread (reading the camera's pan and tilt for the
// actions that report them) and posted from a job on the global thread pool, so the caller
// never waits for the network. Nothing happens for a camera that is not listed. Which of the
// values an action reads depends on the action; value5 is never read.
void devActionToServer(QString sn, ActionType action, ActionSourceType source,
                       QString comment = QString(), QVariant value1 = QVariant(),
                       QVariant value2 = QVariant(), QVariant value3 = QVariant(),
                       QVariant value4 = QVariant(), QVariant value5 = QVariant());

// The event report an action of this camera goes to: its model's main event below
// ActionDividerLine, its extended event from there on; DevUsageStateNone for a camera that is
// not listed or of no known model.
PushDevUsageState::DevUsageStateType getActionType(const QString& sn, ActionType action);

}  // namespace vexa::pc

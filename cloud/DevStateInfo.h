#pragma once

#include "cloud/PushDevUsageState.h"

#include <QJsonObject>
#include <QString>

// The state reports of one camera, built from its cached status record, a few live reads and
// the stored presets. The camera is looked up by serial number at the moment of use and held
// while it is read, so that a camera unplugged meanwhile stays valid (its reads then fail).
// The live reads block on the camera: call these from a pool job, never from the user
// interface.
namespace vexa::pc {

// Empty `out`, then the main (extended) state report of the camera's model into it; the report
// type, or DevUsageStateNone with `out` empty when the camera is not listed or is no model of
// the four.
PushDevUsageState::DevUsageStateType getMainStateInfo(const QString& sn, QJsonObject& out);
PushDevUsageState::DevUsageStateType getExtStateInfo(const QString& sn, QJsonObject& out);

// The report bodies; empty when the camera is not listed or not driven over USB (DevModeUvc).
QJsonObject vuroMainStateInfo(const QString& sn);
QJsonObject vuroExtStateInfo(const QString& sn);
QJsonObject selaMainStateInfo(const QString& sn);
QJsonObject selaExtStateInfo(const QString& sn);

}  // namespace vexa::pc

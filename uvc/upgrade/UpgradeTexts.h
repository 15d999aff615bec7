#pragma once

#include <QString>

namespace vexa::pc {

// The user texts of the upgrade and log-export job, translated in the job's context.
namespace UpgradeTexts {

QString startWarning();
QString busyWarning();
QString upgradeFailed();
QString upgradeSucceeded();
QString packageOutOfDate();
// An old camera needs the camera maker's helper program at `path`, which is not there.
QString helperMissing(const QString& path);

}  // namespace UpgradeTexts

}  // namespace vexa::pc

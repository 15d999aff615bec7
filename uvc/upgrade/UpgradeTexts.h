#pragma once

#include "uvc/upgrade/UpgradeSpace.h"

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
// The upgrade's work files need more disk space than the folder offers.
QString notEnoughSpace(const UpgradeSpace::Shortfall& shortfall);

}  // namespace UpgradeTexts

}  // namespace vexa::pc

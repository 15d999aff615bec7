#pragma once

#include <QString>

namespace vexa::pc {

// Platform (chip) of a camera as the package code numbers it; the numbers are the indices of
// the camera's platform table.
enum DevPlatformType {
    DevPlatformHi3559A = 0,
    DevPlatformHi3519A = 1,
    DevPlatformHi3516DV300 = 2,
    DevPlatformHi3516CV500 = 3,
    DevPlatformSSC336Q = 4,
    DevPlatformSSC339G = 5,
    DevPlatformSSC359G = 6,
};

// Which camera module holds the updater file system: 10 on "SSC336Q" and "SSC339G", 7 on
// "Hi3516DV300" and "Hi3516CV500", -1 on any other platform text (compared case-sensitively).
int updaterfsModuleId(const QString& platform);

}  // namespace vexa::pc

#include "package/DevPlatformType.h"

namespace vexa::pc {

int updaterfsModuleId(const QString& platform)
{
    if (platform == QLatin1String("SSC336Q") || platform == QLatin1String("SSC339G"))
        return 10;
    if (platform == QLatin1String("Hi3516DV300") || platform == QLatin1String("Hi3516CV500"))
        return 7;
    return -1;
}

}  // namespace vexa::pc

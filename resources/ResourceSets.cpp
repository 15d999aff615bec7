#include "resources/ResourceSets.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function at global scope, so the calls stay outside the namespace.
static bool registerResourceSets()
{
    Q_INIT_RESOURCE(vistrel);
    Q_INIT_RESOURCE(uicomm);
    return true;
}

namespace vexa::pc {

void initResourceSets()
{
    static const bool registered = registerResourceSets();
    Q_UNUSED(registered);
}

}  // namespace vexa::pc

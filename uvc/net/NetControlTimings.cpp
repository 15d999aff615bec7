#include "uvc/net/NetControlTimings.h"

#include <QMutex>
#include <QMutexLocker>

namespace vexa::pc {

namespace {

QMutex g_mutex;
NetControlTimings::Values g_values;

}  // namespace

NetControlTimings::Values NetControlTimings::current()
{
    QMutexLocker locker(&g_mutex);
    return g_values;
}

void NetControlTimings::set(const Values& values)
{
    QMutexLocker locker(&g_mutex);
    g_values = values;
}

void NetControlTimings::reset()
{
    set(Values{});
}

}  // namespace vexa::pc

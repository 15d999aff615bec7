#include "httpserver/ServiceLimits.h"

#include <QMutex>
#include <QMutexLocker>

namespace vexa::pc {

namespace {

QMutex g_mutex;
ServiceLimits g_limits;

}  // namespace

ServiceLimits ServiceLimits::current()
{
    QMutexLocker locker(&g_mutex);
    return g_limits;
}

void ServiceLimits::set(const ServiceLimits& limits)
{
    QMutexLocker locker(&g_mutex);
    g_limits = limits;
}

void ServiceLimits::reset()
{
    set(ServiceLimits());
}

}  // namespace vexa::pc

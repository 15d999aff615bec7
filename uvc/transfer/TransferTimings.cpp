#include "uvc/transfer/TransferTimings.h"

#include <QMutex>
#include <QMutexLocker>

namespace vexa::pc {

namespace {

QMutex g_mutex;
TransferTimings::Values g_values;

}  // namespace

TransferTimings::Values TransferTimings::current()
{
    QMutexLocker locker(&g_mutex);
    return g_values;
}

void TransferTimings::set(const Values& values)
{
    QMutexLocker locker(&g_mutex);
    g_values = values;
}

void TransferTimings::reset()
{
    set(Values{});
}

}  // namespace vexa::pc

#include "vistrel/mainwindow/MainWindowTimings.h"

#include <QMutex>
#include <QMutexLocker>

namespace vexa::pc {

namespace {

QMutex& timingsMutex()
{
    static QMutex mutex;
    return mutex;
}

MainWindowTimings::Values& timings()
{
    static MainWindowTimings::Values values;
    return values;
}

}  // namespace

MainWindowTimings::Values MainWindowTimings::current()
{
    QMutexLocker locker(&timingsMutex());
    return timings();
}

void MainWindowTimings::set(const Values& values)
{
    QMutexLocker locker(&timingsMutex());
    timings() = values;
}

void MainWindowTimings::reset()
{
    set(Values{});
}

}  // namespace vexa::pc

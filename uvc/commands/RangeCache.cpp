#include "uvc/commands/RangeCache.h"

#include <QMutexLocker>

namespace vexa::pc {

CameraParamRange RangeCache::get() const
{
    QMutexLocker locker(&m_mutex);
    return m_range;
}

void RangeCache::set(const CameraParamRange& range)
{
    QMutexLocker locker(&m_mutex);
    m_range = range;
}

}  // namespace vexa::pc

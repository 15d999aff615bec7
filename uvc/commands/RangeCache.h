#pragma once

#include "uvc/commands/CameraParamRange.h"

#include <QMutex>

namespace vexa::pc {

// A control range read from the camera once and kept for the camera object's life. Several
// threads may fill and read it; each sees a whole range, never half of one.
class RangeCache
{
public:
    CameraParamRange get() const;
    void set(const CameraParamRange& range);
    // A range counts as read once its maximum is non-zero.
    bool known() const { return get().max != 0; }

private:
    mutable QMutex m_mutex;
    CameraParamRange m_range;
};

}  // namespace vexa::pc

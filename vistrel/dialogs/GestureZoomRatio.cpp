#include "vistrel/dialogs/GestureZoomRatio.h"

#include <algorithm>
#include <cmath>

namespace vexa::pc {

float GestureZoomRatio::fromFactor(float factor, bool is4K, bool portrait)
{
    // The factor comes from the camera: a NaN would pass every comparison below and reach
    // the zoom command.
    const float f = std::isfinite(factor) ? std::max(factor, 1.0f) : 1.0f;
    if (!is4K)
        return std::min(f, 2.0f);
    if (portrait)
        return (std::min(f, 3.0f) - 1.0f) * 0.5f + 1.0f;
    return (std::min(f, 4.0f) - 1.0f) / 3.0f + 1.0f;
}

double GestureZoomRatio::clampedRatio(double ratio)
{
    return std::isfinite(ratio) ? std::clamp(ratio, 1.0, 2.0) : 1.0;
}

}  // namespace vexa::pc

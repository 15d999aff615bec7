#pragma once

namespace vexa::pc {

// The camera's zoom ratio (1 to 2) that shows a gesture zoom factor as the camera's AI keeps
// it: the factor is the ratio itself on cameras that are not 4K, and spans 1 to 4 on 4K
// cameras in landscape and 1 to 3 in portrait. Factors beyond a camera's span are clamped; a
// factor that is not a finite number counts as 1.
class GestureZoomRatio
{
public:
    static float fromFactor(float factor, bool is4K, bool portrait);
    // A ratio read back from the camera, clamped to 1 to 2 (a failed read gives 1).
    static double clampedRatio(double ratio);
};

}  // namespace vexa::pc

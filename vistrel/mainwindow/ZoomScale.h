#pragma once

#include <QString>

#include <cstdint>

namespace vexa::pc {

// The zoom scales of the main window. The slider position p (0-100) stands for the ratio
// 1 + p/100 that zoom commands carry; users see a factor that depends on the model: a 4K
// camera reaches 4x in landscape and 3x in portrait, the others 2x. Presets stored on the
// camera carry that shown factor times 100.
class ZoomScale
{
public:
    static double ratioOfPosition(int position);
    static double factor(int position, bool is4K, bool portrait);
    // The factor in its shortest form with at most three significant digits: "1x", "2.5x".
    static QString factorText(double factor);
    static QString positionText(int position, bool is4K, bool portrait);
    // Slider position of a ratio, halves rounded upward.
    static int positionOfRatio(double ratio);

    // A preset's ratio as the camera's 16-bit field, and back.
    static uint16_t presetField(double ratio, bool is4K, bool portrait);
    static double presetRatio(uint16_t field, bool is4K, bool portrait);

private:
    // Factor units per unit of ratio above 1.
    static int span(bool is4K, bool portrait);
};

}  // namespace vexa::pc

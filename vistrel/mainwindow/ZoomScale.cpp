#include "vistrel/mainwindow/ZoomScale.h"

#include <cmath>

namespace vexa::pc {

namespace {

// A ratio made from a slider step, such as 1.15, is not exact in binary; without this margin
// truncating it times 100 would store 114 and shift the preset by one step on every save.
constexpr double kTruncationMargin = 1e-6;

}  // namespace

int ZoomScale::span(bool is4K, bool portrait)
{
    if (!is4K)
        return 1;
    return portrait ? 2 : 3;
}

double ZoomScale::ratioOfPosition(int position)
{
    return 1.0 + position / 100.0;
}

double ZoomScale::factor(int position, bool is4K, bool portrait)
{
    return 1.0 + span(is4K, portrait) * position / 100.0;
}

QString ZoomScale::factorText(double factor)
{
    return QString::number(factor, 'g', 3) + QLatin1Char('x');
}

QString ZoomScale::positionText(int position, bool is4K, bool portrait)
{
    return factorText(factor(position, is4K, portrait));
}

int ZoomScale::positionOfRatio(double ratio)
{
    return static_cast<int>(std::floor((ratio - 1.0) * 100.0 + 0.5));
}

uint16_t ZoomScale::presetField(double ratio, bool is4K, bool portrait)
{
    const double field = (ratio - 1.0) * span(is4K, portrait) * 100.0 + 100.0;
    if (field <= 0.0)
        return 0;
    if (field >= 65535.0)
        return 65535;
    return static_cast<uint16_t>(field + kTruncationMargin);
}

double ZoomScale::presetRatio(uint16_t field, bool is4K, bool portrait)
{
    return (field - 100.0) / (span(is4K, portrait) * 100.0) + 1.0;
}

}  // namespace vexa::pc

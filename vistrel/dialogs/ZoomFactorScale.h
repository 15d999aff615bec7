#pragma once

#include <QString>

namespace vexa::pc {

class UvcDevice;

// The zoom scales of the start-up position and gesture zoom dialogs: a slider position p
// (0-100), the zoom ratio r = 1 + p / 100 the camera is driven with, and the factor the
// camera's AI keeps and the user is shown, which spans more on 4K models.
class ZoomFactorScale
{
public:
    ZoomFactorScale() = delete;

    // How many times r - 1 the shown factor grows: 1, or 3 on a 4K camera in landscape and 2
    // in portrait.
    static int spread(bool is4K, bool portrait);
    static double shownFactor(double ratio, bool is4K, bool portrait);
    // Back from a shown factor to a ratio; NaN for a factor outside the model's span.
    static double ratioOf(double factor, bool is4K, bool portrait);
    // The slider position for a ratio, halves away from zero.
    static int positionOf(double ratio);
    // "1.5x", "2x": three significant digits.
    static QString label(double factor);
    // The text the dialogs show for a factor they cannot use.
    static QString fallbackLabel() { return QStringLiteral("1.0x"); }

    // The camera's screen mode as its cached status last reported it.
    static bool portrait(UvcDevice& camera);
    // Sends the ratio as a preview: absolute zoom over the camera's range, full speed.
    static void preview(UvcDevice& camera, double ratio);
    // Counts a use of a camera function on the statistics server, from the thread pool.
    static void countFunction(UvcDevice& camera, const QString& function);
};

}  // namespace vexa::pc

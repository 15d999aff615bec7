#pragma once

#include <QByteArray>

namespace vexa::pc::bench {

// Firmware-like image pairs of any multiple of 8 MiB, for measuring how the patch list grows
// with the image: a row of 8 MiB units, each laid out like the 32 MiB bench pair at a quarter
// of its scale (code, padding, a program that grew, a rewritten region, scattered edits, a
// program that shrank), each unit with bytes of its own.
class ScaledImages
{
public:
    static constexpr int kUnit = 8 * 1024 * 1024;

    struct Pair
    {
        QByteArray oldImage;
        QByteArray newImage;
    };

    static Pair pair(int units);

private:
    static Pair unit(int index);
};

}  // namespace vexa::pc::bench

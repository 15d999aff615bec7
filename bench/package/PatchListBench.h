#pragma once

#include <QString>

namespace vexa::pc::bench {

// The patch list of the upgrade ("bspt": one binary patch per segment of at most 8 MiB) made
// from an image pair in a folder, as the upgrade makes it, and checked apart from its timing.
// Each function is one mode of bench_package and prints one line of "key=value" figures.
class PatchListBench
{
public:
    // old.bin and new.bin of `mib` MiB (a multiple of 8) in dir.
    static int makeScaledImages(const QString& dir, int mib);
    // list.bin from old.bin and new.bin in dir: wall and processor time, peak memory, sizes.
    static int makeList(const QString& dir);
    // Applies every patch of list.bin to its segment of old.bin and compares with new.bin.
    static int checkList(const QString& dir);
};

}  // namespace vexa::pc::bench

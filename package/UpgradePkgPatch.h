#pragma once

#include <QString>

#include <cstdint>

namespace vexa::pc {

// Writes and applies binary patch files: the 16 bytes "ENDSLEY/BSDIFF43", the new size coded
// by offtout, then one bzip2 stream (block size 9) holding the bsdiff records.
//
// Files are written under a temporary name in the target folder and renamed into place only
// when every byte, the end of the bzip2 stream included, reached the disk; after a failure
// the target path is left as it was.
class UpgradePkgPatch
{
public:
    UpgradePkgPatch() = default;
    ~UpgradePkgPatch() = default;

    static const char kMagic[17];
    static constexpr int kHeaderSize = 24;

    // One patch from buffers in memory. 0 on success, -1 on failure (logged).
    static int generatePatchFile(const uint8_t* oldData, int64_t oldSize, const uint8_t* newData,
                                 int64_t newSize, const QString& patchPath);
    // The same from two files read whole.
    static int generatePatchFile(const QString& oldPath, const QString& newPath,
                                 const QString& patchPath);
    // Applies patchPath to the file oldPath and writes the result to newPath.
    static int generateNewFile(const QString& oldPath, const QString& patchPath,
                               const QString& newPath);
};

}  // namespace vexa::pc

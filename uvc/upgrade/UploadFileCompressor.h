#pragma once

#include <QString>

namespace vexa::pc {

// Turns a file into an "lzma" upload file (the 9-byte "lzma" head, then raw LZMA2), the form
// in which the camera's upgrade program takes a compressed upload.
class UploadFileCompressor
{
public:
    // Writes the upload file of inPath to outPath; it appears only when complete.
    static bool fileCompress(const QString& inPath, const QString& outPath);
};

}  // namespace vexa::pc

#pragma once

#include <QByteArray>

#include <atomic>

class QFile;

namespace vexa::pc {

// MD5 digests of the firmware store's files, remembered per file like their verification: a
// file is read again only once it has changed. A camera asking for the same package over and
// over then costs no reading of it, and other cameras are not kept waiting meanwhile. Any
// thread.
class FileDigests
{
public:
    FileDigests() = delete;

    // The MD5 of the whole of `file`, open for reading, as lower-case hexadecimal; empty when
    // it cannot be read, or when `stop` turned true first.
    static QByteArray md5Hex(QFile& file, const std::atomic<bool>* stop = nullptr);

    // Tests: the number of digests computed so far.
    static int digestsComputed();
};

}  // namespace vexa::pc

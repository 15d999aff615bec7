#pragma once

#include <QByteArray>

#include <atomic>

class QIODevice;

namespace vexa::pc {

// The MD5 of a whole file, read a piece at a time so that whoever waits for it can stop it.
class FileMd5
{
public:
    FileMd5() = delete;

    // The MD5 of everything in `file` (open for reading, read from its start) as lower-case
    // hexadecimal; empty when it cannot be read whole, or when `stop` turned true first.
    static QByteArray hex(QIODevice& file, const std::atomic<bool>* stop = nullptr);
};

}  // namespace vexa::pc

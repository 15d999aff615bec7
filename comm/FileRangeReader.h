#pragma once

#include <QtGlobal>

#include <functional>

class QIODevice;

namespace vexa::pc {

// Private to comm/: reads a byte range of a device piece by piece for the checksum and digest
// functions of Util. A closed device is opened read-only for the reader's lifetime and closed
// again when the reader goes; an open device stays open, positioned after what was read.
class FileRangeReader
{
public:
    enum class Status {
        Ok,
        NoDevice,
        OpenFailed,
        OffsetPastEnd,
        SeekFailed,
        ShortRead,
    };

    // Pieces are read into one buffer of up to this size per range, so a large range costs
    // few system calls and the buffer stays in the processor's cache between read and use.
    static constexpr qint64 kChunkSize = 64 * 1024;

    using Consumer = std::function<void(const uchar* data, qint64 length)>;

    explicit FileRangeReader(QIODevice* device);
    ~FileRangeReader();
    FileRangeReader(const FileRangeReader&) = delete;
    FileRangeReader& operator=(const FileRangeReader&) = delete;

    // Ok when the device is there and readable; NoDevice or OpenFailed otherwise.
    Status status() const { return m_status; }

    // The number of bytes from `offset` to the device's end, or -1 when `offset` lies past it.
    qint64 lengthToEnd(qint64 offset) const;

    // Seeks to `offset` and hands `length` bytes to `consume` in pieces of at most kChunkSize.
    // Only bytes really read are handed on; fewer bytes than asked is ShortRead.
    Status read(qint64 offset, qint64 length, const Consumer& consume);

    static const char* describe(Status status);

private:
    QIODevice* m_device;
    bool m_openedHere = false;
    Status m_status = Status::Ok;
};

}  // namespace vexa::pc

#include "comm/FileRangeReader.h"

#include <QIODevice>

#include <memory>

namespace vexa::pc {

FileRangeReader::FileRangeReader(QIODevice* device)
    : m_device(device)
{
    if (!m_device) {
        m_status = Status::NoDevice;
    } else if (!m_device->isOpen()) {
        m_openedHere = m_device->open(QIODevice::ReadOnly);
        if (!m_openedHere)
            m_status = Status::OpenFailed;
    } else if (!m_device->isReadable()) {
        m_status = Status::OpenFailed;
    }
}

FileRangeReader::~FileRangeReader()
{
    if (m_openedHere)
        m_device->close();
}

qint64 FileRangeReader::lengthToEnd(qint64 offset) const
{
    const qint64 size = m_device->size();
    return offset <= size ? size - offset : -1;
}

FileRangeReader::Status FileRangeReader::read(qint64 offset, qint64 length, const Consumer& consume)
{
    if (m_status != Status::Ok)
        return m_status;
    if (!m_device->seek(offset))
        return Status::SeekFailed;
    const auto buffer =
        std::make_unique<uchar[]>(static_cast<std::size_t>(qMin(length, kChunkSize)));
    while (length > 0) {
        const qint64 wanted = qMin(length, kChunkSize);
        const qint64 got = m_device->read(reinterpret_cast<char*>(buffer.get()), wanted);
        if (got > 0)
            consume(buffer.get(), got);
        if (got != wanted)
            return Status::ShortRead;
        length -= got;
    }
    return Status::Ok;
}

const char* FileRangeReader::describe(Status status)
{
    switch (status) {
    case Status::Ok:
        return "ok";
    case Status::NoDevice:
        return "no device";
    case Status::OpenFailed:
        return "device cannot be opened for reading";
    case Status::OffsetPastEnd:
        return "offset lies past the end of the device";
    case Status::SeekFailed:
        return "seek failed";
    case Status::ShortRead:
        return "device delivered fewer bytes than the range holds";
    }
    return "unknown";
}

}  // namespace vexa::pc

#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <array>
#include <cstring>

namespace vexa::pc {

// The 256-byte header records of the package formats. Every record ends with a CRC-32 of its
// first 252 bytes; all integers are little-endian. Each record type lists its fields once, in
// file order, in a static `fields(io, record)` template; the readers and writers here walk
// that list, so the byte layout is written down in one place per record.
constexpr int kHeaderRecordSize = 256;
constexpr int kHeaderCrcOffset = 252;
using HeaderBytes = std::array<uchar, kHeaderRecordSize>;

// CRC-32 of the first 252 bytes of a record.
quint32 headerRecordCrc(const HeaderBytes& bytes);

inline QByteArray headerArray(const HeaderBytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

// A fixed-size text field up to its first NUL (all of it when there is none), as Latin-1.
template <size_t N>
QString recordText(const char (&field)[N])
{
    return QString::fromLatin1(field, int(qstrnlen(field, N)));
}

// Walks the fields of one record in file order; each field takes the next `size` bytes.
class RecordCursor
{
public:
    int position() const { return m_position; }

protected:
    int take(int size)
    {
        const int at = m_position;
        m_position += size;
        return at;
    }

private:
    int m_position = 0;
};

class HeaderReader : public RecordCursor
{
public:
    explicit HeaderReader(const uchar* data)
        : m_data(data)
    {
    }
    void u32(quint32& value) { value = qFromLittleEndian<quint32>(m_data + take(4)); }
    void i8(qint8& value) { value = qint8(m_data[take(1)]); }
    template <size_t N>
    void bytes(char (&field)[N])
    {
        std::memcpy(field, m_data + take(N), N);
    }
    template <size_t N>
    void bytes(uchar (&field)[N])
    {
        std::memcpy(field, m_data + take(N), N);
    }

private:
    const uchar* m_data;
};

class HeaderWriter : public RecordCursor
{
public:
    explicit HeaderWriter(uchar* data)
        : m_data(data)
    {
    }
    void u32(const quint32& value) { qToLittleEndian<quint32>(value, m_data + take(4)); }
    void i8(const qint8& value) { m_data[take(1)] = uchar(value); }
    template <size_t N>
    void bytes(const char (&field)[N])
    {
        std::memcpy(m_data + take(N), field, N);
    }
    template <size_t N>
    void bytes(const uchar (&field)[N])
    {
        std::memcpy(m_data + take(N), field, N);
    }

private:
    uchar* m_data;
};

// Conversions shared by the record types; Record provides `static void fields(Io&, R&)` and
// a `headerCrc` member.
template <class Record>
class HeaderRecord
{
public:
    // The record in the first 256 bytes of data.
    static Record fromBytes(const uchar* data)
    {
        Record record{};
        HeaderReader reader(data);
        Record::fields(reader, record);
        Q_ASSERT(reader.position() == kHeaderRecordSize);
        return record;
    }

    HeaderBytes toBytes() const
    {
        HeaderBytes bytes{};
        HeaderWriter writer(bytes.data());
        Record::fields(writer, self());
        Q_ASSERT(writer.position() == kHeaderRecordSize);
        return bytes;
    }

    quint32 computeCrc() const { return headerRecordCrc(toBytes()); }
    bool crcMatches() const { return computeCrc() == self().headerCrc; }
    void updateCrc() { static_cast<Record&>(*this).headerCrc = computeCrc(); }
    void printInfo() const {}

private:
    const Record& self() const { return static_cast<const Record&>(*this); }
};

}  // namespace vexa::pc

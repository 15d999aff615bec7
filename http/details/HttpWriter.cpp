#include "http/details/HttpWriter.h"

#include <QtDebug>

#include <charconv>

namespace qhttp::details {

namespace {

constexpr int kJoinedBodyLimit = 16 * 1024;

// CR, LF and NUL would end a header line early; a colon would end a name. All four are at or
// below ':', so one comparison passes most bytes.
bool isSafeHeaderText(const QByteArray& text, bool isName)
{
    const char* const end = text.constEnd();
    for (const char* c = text.constBegin(); c != end; ++c) {
        if (static_cast<unsigned char>(*c) <= ':'
            && (*c == '\r' || *c == '\n' || *c == '\0' || (isName && *c == ':')))
            return false;
    }
    return true;
}

// The lower-case form of a header name; one already in lower case is shared, not copied.
QByteArray lowerCaseName(const QByteArray& field)
{
    for (const char c : field) {
        // Upper-case ASCII, or a byte above it that Latin-1 lower-casing might change.
        if ((c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80)
            return field.toLower();
    }
    return field;
}

// Name, ": ", value and CR LF of every header, plus the closing CR LF.
int headerBlockSize(const THeaderHash& headers)
{
    int size = 2;
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        size += it.key().size() + it.value().size() + 4;
    return size;
}

}  // namespace

bool isSafeHeader(const QByteArray& field, const QByteArray& value)
{
    return !field.isEmpty() && isSafeHeaderText(field, true) && isSafeHeaderText(value, false);
}

void appendNumber(QByteArray& text, int value)
{
    char digits[16];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, int(result.ptr - digits));
}

void appendLatin1(QByteArray& bytes, const QString& text)
{
    for (const QChar c : text)
        bytes += c.unicode() > 0xff ? '?' : char(c.unicode());
}

HttpWriter::HttpWriter(const HttpSocket& ownerSocket)
    : socket(ownerSocket)
{
    // Room for a usual head, so that adding its headers does not grow the table step by step.
    headers.reserve(8);
}

void HttpWriter::addHeader(const QByteArray& field, const QByteArray& value)
{
    if (finished)
        return;
    if (!isSafeHeader(field, value)) {
        qWarning() << "Header refused, it would break the header block:" << field;
        return;
    }
    headers.insert(lowerCaseName(field), value);
}

void HttpWriter::write(const QByteArray& data)
{
    drainedByWrite = false;
    if (finished)
        return;
    send(data);
}

bool HttpWriter::end(const QByteArray& data)
{
    if (finished)
        return false;
    send(data);
    if (socket.bytesToWrite() > 0)
        socket.flush();
    finished = true;
    return true;
}

void HttpWriter::send(const QByteArray& data)
{
    qint64 sent = 0;
    qint64 size = data.size();
    if (headerWritten) {
        sent = socket.write(data);
    } else {
        // A small body leaves together with its head: one system call and one packet.
        const bool joined = data.size() <= kJoinedBodyLimit;
        QByteArray head = makeHead(joined ? data.size() : 0);
        headerWritten = true;
        size += head.size();
        if (joined) {
            head += data;
            sent = socket.write(head);
        } else {
            sent = socket.write(head) + socket.write(data);
        }
    }
    drainedByWrite = size > 0 && sent == size && socket.bytesToWrite() == 0;
}

QByteArray HttpWriter::makeHead(int room)
{
    const auto connection = headers.constFind(QByteArrayLiteral("connection"));
    keepAlive = connection != headers.constEnd()
                && connection->compare(QByteArrayLiteral("keep-alive"), Qt::CaseInsensitive) == 0;
    if (!keepAlive)
        headers.insert(QByteArrayLiteral("connection"), QByteArrayLiteral("close"));
    prepareHeadersToWrite();

    // Sized once: the head of a small response is built without growing its buffer.
    constexpr int kTitleRoom = 128;
    QByteArray head;
    head.reserve(kTitleRoom + headerBlockSize(headers) + room);
    appendTitle(head);
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
        // headers() is writable, so a caller may have bypassed addHeader().
        if (!isSafeHeader(it.key(), it.value())) {
            qWarning() << "Header not written, it would break the header block:" << it.key();
            continue;
        }
        head += it.key();
        head += ": ";
        head += it.value();
        head += "\r\n";
    }
    head += "\r\n";
    return head;
}

}  // namespace qhttp::details

#include "http/details/HttpWriter.h"

#include <QtDebug>

namespace qhttp::details {

namespace {

constexpr int kJoinedBodyLimit = 16 * 1024;

bool hasLineBreakOrNul(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

} // namespace

bool isSafeHeader(const QByteArray& field, const QByteArray& value)
{
    return !field.isEmpty() && !field.contains(':') && !hasLineBreakOrNul(field)
        && !hasLineBreakOrNul(value);
}

HttpWriter::HttpWriter(const HttpSocket& ownerSocket)
    : socket(ownerSocket)
{
}

void HttpWriter::addHeader(const QByteArray& field, const QByteArray& value)
{
    if (finished)
        return;
    if (!isSafeHeader(field, value)) {
        qWarning() << "Header refused, it would break the header block:" << field;
        return;
    }
    headers.insert(field.toLower(), value);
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
        const QByteArray head = makeHead();
        headerWritten = true;
        // A small body leaves together with its head: one system call and one packet.
        if (data.size() <= kJoinedBodyLimit) {
            sent = socket.write(head + data);
        } else {
            sent = socket.write(head) + socket.write(data);
        }
        size += head.size();
    }
    drainedByWrite = size > 0 && sent == size && socket.bytesToWrite() == 0;
}

QByteArray HttpWriter::makeHead()
{
    const auto connection = headers.constFind(QByteArrayLiteral("connection"));
    keepAlive = connection != headers.constEnd()
        && connection->compare(QByteArrayLiteral("keep-alive"), Qt::CaseInsensitive) == 0;
    if (!keepAlive)
        headers.insert(QByteArrayLiteral("connection"), QByteArrayLiteral("close"));
    prepareHeadersToWrite();

    QByteArray head = makeTitle();
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
        // headers() is writable, so a caller may have bypassed addHeader().
        if (!isSafeHeader(it.key(), it.value())) {
            qWarning() << "Header not written, it would break the header block:" << it.key();
            continue;
        }
        head += it.key() + ": " + it.value() + "\r\n";
    }
    head += "\r\n";
    return head;
}

} // namespace qhttp::details

#include "http/details/HttpWriter.h"

#include <QtDebug>

namespace qhttp::details {

namespace {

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
    if (finished)
        return;
    writeHead();
    socket.write(data);
}

bool HttpWriter::end(const QByteArray& data)
{
    if (finished)
        return false;
    writeHead();
    socket.write(data);
    socket.flush();
    finished = true;
    return true;
}

void HttpWriter::writeHead()
{
    if (finished || headerWritten)
        return;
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
    socket.write(head);
    headerWritten = true;
}

} // namespace qhttp::details

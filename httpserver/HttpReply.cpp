#include "httpserver/HttpReply.h"

#include "httpserver/FileBodyStream.h"

#include "http/server/QHttpResponse.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>

namespace vexa::pc {

void HttpReply::json(qhttp::server::QHttpResponse* response, qhttp::TStatusCode status,
                     const QByteArray& contentType, const QJsonObject& object)
{
    response->setStatusCode(status);
    response->addHeader(QByteArrayLiteral("Content-Type"), contentType);
    send(response, QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QByteArray HttpReply::printable(const QString& message)
{
    const QByteArray utf8 = message.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            out += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

void HttpReply::text(qhttp::server::QHttpResponse* response, const QString& message)
{
    const QByteArray body = printable(message);
    qDebug() << "Text reply length =" << body.size();
    send(response, body);
}

void HttpReply::stream(qhttp::server::QHttpResponse* response, std::unique_ptr<QFile> file)
{
    if (!file)
        return send(response, QByteArray());
    FileBodyStream::start(response, std::move(file));
}

void HttpReply::untyped(qhttp::server::QHttpResponse* response, qhttp::TStatusCode status,
                        const QByteArray& body)
{
    response->setStatusCode(status);
    send(response, body);
}

void HttpReply::send(qhttp::server::QHttpResponse* response, const QByteArray& body)
{
    qhttp::addHeaderNumber(response, QByteArrayLiteral("content-length"), body.size());
    response->end(body);
}

}  // namespace vexa::pc

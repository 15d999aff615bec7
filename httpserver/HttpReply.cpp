#include "httpserver/HttpReply.h"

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

void HttpReply::text(qhttp::server::QHttpResponse* response, const QString& message)
{
    const QByteArray body = message.toUtf8();
    qDebug() << "Text reply length =" << body.size();
    send(response, body);
}

void HttpReply::file(qhttp::server::QHttpResponse* response, const QString& path)
{
    QFile file(path);
    QByteArray body;
    if (file.open(QIODevice::ReadOnly)) {
        body = file.readAll();
        file.close();
    } else {
        qWarning().noquote() << "Cannot open" << path << file.errorString();
    }
    send(response, body);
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

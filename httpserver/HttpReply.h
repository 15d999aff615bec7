#pragma once

#include "http/HttpTypes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace qhttp::server {
class QHttpResponse;
}

namespace vexa::pc {

// The ways the local HTTP service ends a response. Every body goes out with its
// "content-length", so that a camera need not wait for the connection to close.
class HttpReply
{
public:
    HttpReply() = delete;

    // The object, indented, with this status and content type.
    static void json(qhttp::server::QHttpResponse* response, qhttp::TStatusCode status,
                     const QByteArray& contentType, const QJsonObject& object);
    // A message in UTF-8 under the status and content type already set.
    static void text(qhttp::server::QHttpResponse* response, const QString& message);
    // The whole file under the status and content type already set; an empty body when it
    // cannot be read.
    static void file(qhttp::server::QHttpResponse* response, const QString& path);
    // A body without a content type.
    static void untyped(qhttp::server::QHttpResponse* response, qhttp::TStatusCode status,
                        const QByteArray& body);

private:
    static void send(qhttp::server::QHttpResponse* response, const QByteArray& body);
};

}  // namespace vexa::pc

#pragma once

#include "http/HttpTypes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>

class QFile;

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
    // A message in UTF-8 under the status and content type already set. Control characters
    // (a NUL, CR or LF that came in with a request) go out as %XX, never raw.
    static void text(qhttp::server::QHttpResponse* response, const QString& message);
    // The open file, streamed as the peer takes it, under the status and content type already
    // set; an empty body when there is none.
    static void stream(qhttp::server::QHttpResponse* response, std::unique_ptr<QFile> file);
    // `message` with every control character written as %XX.
    static QByteArray printable(const QString& message);
    // A body without a content type.
    static void untyped(qhttp::server::QHttpResponse* response, qhttp::TStatusCode status,
                        const QByteArray& body);

private:
    static void send(qhttp::server::QHttpResponse* response, const QByteArray& body);
};

}  // namespace vexa::pc

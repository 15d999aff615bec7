#pragma once

#include "http/details/HttpReader.h"

#include <QUrl>

namespace qhttp::server {

class QHttpConnection;

// Record of an incoming request.
class QHttpRequestPrivate : public details::HttpReader
{
public:
    explicit QHttpRequestPrivate(QHttpConnection* owner)
        : connection(owner)
    {
    }

    QUrl url;
    THttpMethod method = kHttpGet;
    QString remoteAddress;
    quint16 remotePort = 0;
    QHttpConnection* const connection;
};

}  // namespace qhttp::server

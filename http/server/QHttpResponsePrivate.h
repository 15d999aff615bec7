#pragma once

#include "http/details/HttpWriter.h"

namespace qhttp::server {

class QHttpConnection;

// Record of an outgoing response.
class QHttpResponsePrivate : public details::HttpWriter
{
public:
    QHttpResponsePrivate(const details::HttpSocket& ownerSocket, QHttpConnection* owner)
        : HttpWriter(ownerSocket)
        , connection(owner)
    {
    }

    TStatusCode status = kStatusBadRequest;
    QHttpConnection* const connection;

    void ended() override;

protected:
    void appendTitle(QByteArray& head) const override;
    void prepareHeadersToWrite() override;
};

}  // namespace qhttp::server

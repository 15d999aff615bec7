#pragma once

#include "http/details/HttpReader.h"

namespace qhttp::client {

class QHttpClient;

// Record of an incoming response.
class QHttpResponsePrivate : public details::HttpReader
{
public:
    explicit QHttpResponsePrivate(QHttpClient* owner)
        : client(owner)
    {
    }

    // The reason phrase may reach the parser in several pieces; they are kept together here
    // and decoded as a whole.
    void appendReason(const char* piece, size_t length);

    TStatusCode status = kStatusBadRequest;
    QString statusString;
    QByteArray reasonBytes;
    QHttpClient* const client;
};

}  // namespace qhttp::client

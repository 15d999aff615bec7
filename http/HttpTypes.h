#pragma once

#include <QByteArray>
#include <QHash>

namespace qhttp {

// Request methods, numbered as http-parser numbers them so that a number read by the parser is
// a THttpMethod as it stands. Only the methods the system sends and serves are named; any other
// http-parser number is a valid value too.
enum THttpMethod : int {
    kHttpDelete = 0,
    kHttpGet = 1,
    kHttpHead = 2,
    kHttpPost = 3,
    kHttpPut = 4,
};

// Numeric status code of a response; any integer is a valid value, the named ones are those the
// layer itself writes or that callers compare against.
enum TStatusCode : int {
    kStatusOk = 200,
    kStatusBadRequest = 400,
    kStatusNotFound = 404,
    kStatusInternalServerError = 500,
    kStatusNotImplemented = 501,
};

// Socket kind of a client or a server.
enum TBackend : int {
    kBackendTcp = 0,
    kBackendLocal = 2,
};

// Header field name to value. Names are always lower-case; one entry per name.
using THeaderHash = QHash<QByteArray, QByteArray>;

}  // namespace qhttp

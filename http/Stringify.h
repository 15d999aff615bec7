#pragma once

#include "http/HttpTypes.h"

namespace qhttp {

// Names of status codes and methods as they appear on the wire.
class Stringify
{
public:
    // Reason phrase of a status code, or nullptr when the code has none in the table.
    static const char* toString(TStatusCode code);
    // http-parser's name of a method ("GET", "POST", ...).
    static const char* toString(THttpMethod method);
};

}  // namespace qhttp

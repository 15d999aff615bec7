#include "http/Stringify.h"

#include <http_parser.h>

namespace qhttp {

static_assert(int(kHttpDelete) == int(HTTP_DELETE) && int(kHttpGet) == int(HTTP_GET)
                  && int(kHttpHead) == int(HTTP_HEAD) && int(kHttpPost) == int(HTTP_POST)
                  && int(kHttpPut) == int(HTTP_PUT),
              "THttpMethod must follow http-parser's method numbers");

namespace {

struct StatusPhrase
{
    int code;
    const char* phrase;
};

// The RFC 2616 phrases, except 302 in its HTTP/1.0 wording; peers and logs compare these
// texts, so the table is kept as it stands rather than brought up to RFC 9110.
constexpr StatusPhrase kStatusPhrases[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Moved Temporarily"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Time-out"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Request Entity Too Large"},
    {414, "Request-URI Too Large"},
    {415, "Unsupported Media Type"},
    {416, "Requested Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {425, "Unordered Collection"},
    {426, "Upgrade Required"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Time-out"},
    {505, "HTTP Version not supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {509, "Bandwidth Limit Exceeded"},
    {510, "Not Extended"},
};

}  // namespace

const char* Stringify::toString(TStatusCode code)
{
    for (const StatusPhrase& row : kStatusPhrases) {
        if (row.code == code)
            return row.phrase;
    }
    return nullptr;
}

const char* Stringify::toString(THttpMethod method)
{
    return http_method_str(static_cast<http_method>(method));
}

}  // namespace qhttp

#pragma once

#include "http/HttpTypes.h"

#include <QByteArray>
#include <QUrl>

namespace qhttp::client {
class QHttpRequest;
class QHttpResponse;
}

namespace vexa::pc {

// What an exchange does with the camera's response. All calls come on the exchange's thread,
// inside NetExchange::run, and at most once per exchange for begin() and finish(). begin() and
// chunk() return false to abandon the exchange.
class NetResponseSink
{
public:
    virtual ~NetResponseSink() = default;

    // The response's headers are complete; the sink may ask for its body to be collected.
    virtual bool begin(qhttp::client::QHttpResponse& response) = 0;
    // One piece of a body that is not collected.
    virtual bool chunk(const QByteArray& data) = 0;
    // The response has ended, completely or cut short (QHttpResponse::isSuccessful).
    virtual void finish(const qhttp::client::QHttpResponse& response) = 0;
};

// One blocking HTTP exchange with a camera in network mode, on the calling thread: its own
// client, a local event loop, the connecting time-out, a guard against silence and, unless the
// request says otherwise, a limit on the whole exchange (NetControlTimings). The calling
// thread's other events run meanwhile. Nothing of the exchange runs after run() returns.
class NetExchange
{
public:
    enum Outcome {
        NotStarted,          // the address is no valid URL: nothing was sent
        ConnectingTimedOut,  // no connection within the connecting time-out
        NoConnection,        // the guard or the limit expired before the connection was made
        NoAnswer,            // the request went out, but no response ended in time
        Ended,               // the response ended, or the sink abandoned it: ask the sink
    };

    struct Request
    {
        qhttp::THttpMethod method = qhttp::kHttpGet;
        QUrl url;
        // Empty: a bare request, no headers of the caller's and no body.
        QByteArray contentType;
        QByteArray body;
        // The whole exchange ends at the latest after NetControlTimings::exchangeLimitMs.
        bool limited = true;
    };

    // `operation` names the camera operation in the warnings, "Connecting timeout: getDevInfo
    // failed" for example.
    static Outcome run(const Request& request, const char* operation, NetResponseSink& sink);

private:
    static void writeRequest(const Request& request, qhttp::client::QHttpRequest* out);
};

}  // namespace vexa::pc

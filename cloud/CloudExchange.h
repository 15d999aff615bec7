#pragma once

#include <QJsonObject>
#include <QUrl>
#include <QtGlobal>

#include <functional>

namespace qhttp::client {
class QHttpResponse;
}

namespace vexa::pc {

// One POST of a JSON object to a cloud server and the checks every cloud reply gets, run
// inside a local event loop on the calling thread (a pool job or the downloader's thread).
// The HTTP client, the loop and the timers live on the caller's stack for the length of
// post(); nothing runs after it returns.
//
// The loop also ends when the calling thread is told to quit (QThread::quit), so a thread
// that owns its exchanges stops them cooperatively, and when the application closes
// (CloudJobs::shutDown): the exchange is then dropped and logged. A host name that does not
// resolve ends the exchange at once, as the connecting time-out would.
class CloudExchange
{
public:
    struct Options
    {
        // Warning logged when no connection is made within the connecting time-out.
        const char* connectingWarning = "Connecting timeout";
        // Level of the "Error reason =" line of a refused reply: QtDebugMsg or QtCriticalMsg.
        QtMsgType refusalLevel = QtCriticalMsg;
        // Whether an exchange that cannot be started still waits for its time-outs.
        bool waitWhenNotStarted = false;
        // The guard timer, in milliseconds.
        int guardMs = 6000;
        // Restart the guard when the request is written and when the response headers
        // arrive, so that it measures silence rather than the whole exchange.
        bool guardMeasuresSilence = false;
        // Log the request body and the response's status and version at debug level.
        bool verbose = false;
    };

    enum Result {
        NotStarted,  // invalid or empty URL: nothing was sent
        NoReply,     // no connection, no complete answer in time, the thread was stopped, or
                     // the application is closing
        Refused,     // an answer that fails the checks of a cloud reply
        Accepted,    // status 200, a JSON object with "errorcode" 200: see reply()
    };

    // Runs on connection, before the body is serialised: adds the caller's last keys.
    using BodyHook = std::function<void(QJsonObject& body)>;

    CloudExchange(QUrl url, Options options);

    // Sends `body` (compact JSON, after `completeBody` extended it) and waits for the answer.
    Result post(QJsonObject& body, const BodyHook& completeBody = nullptr);

    // The accepted reply; empty unless post() returned Accepted.
    const QJsonObject& reply() const { return m_reply; }

private:
    Result judge(const qhttp::client::QHttpResponse& response);

    QUrl m_url;
    Options m_options;
    QJsonObject m_reply;
};

}  // namespace vexa::pc

#include "cloud/CloudExchange.h"

#include "cloud/CloudJobs.h"
#include "cloud/CloudTimings.h"

#include "http/client/QHttpClient.h"
#include "http/client/QHttpRequest.h"
#include "http/client/QHttpResponse.h"

#include <QDebug>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>

namespace vexa::pc {

namespace {

using qhttp::client::QHttpClient;
using qhttp::client::QHttpRequest;
using qhttp::client::QHttpResponse;

// Cloud replies are single small JSON objects; a body beyond this is not one of them.
constexpr int kMaxReplyBytes = 1024 * 1024;

constexpr int kAcceptedCode = 200;

void writeJsonRequest(QHttpRequest* request, const QByteArray& payload)
{
    request->addHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    request->addHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    request->addHeader(QByteArrayLiteral("charset"), QByteArrayLiteral("utf-8"));
    qhttp::addHeaderNumber(request, QByteArrayLiteral("content-length"), payload.size());
    request->end(payload);
}

void logDropped(const QUrl& url)
{
    qInfo().noquote() << "Cloud exchange dropped, the application is closing:"
                      << url.toString(QUrl::RemoveUserInfo);
}

// Runs the exchange's loop until one of its ends quits it; false when the application closing
// ended it instead.
bool runUnlessClosing(QEventLoop& loop, QTimer& guard)
{
    bool closing = false;
    QObject::connect(&CloudJobs::stopNotice(), &CloudStopNotice::stopRequested, &loop, [&] {
        closing = true;
        loop.quit();
    });
    // A stop told before the connection above was made is seen here.
    if (CloudJobs::stopping())
        return false;
    guard.start();
    loop.exec();
    return !closing;
}

}  // namespace

CloudExchange::CloudExchange(QUrl url, Options options)
    : m_url(std::move(url))
    , m_options(options)
{
}

CloudExchange::Result CloudExchange::post(QJsonObject& body, const BodyHook& completeBody)
{
    m_reply = QJsonObject();
    if (CloudJobs::stopping()) {
        logDropped(m_url);
        return NoReply;
    }
    Result result = NoReply;
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    guard.setTimerType(Qt::CoarseTimer);
    guard.setInterval(m_options.guardMs);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Declared after everything its handlers touch, so that it goes first.
    QHttpClient client;

    const auto onRequest = [&](QHttpRequest* request) {
        if (completeBody)
            completeBody(body);
        const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
        if (m_options.verbose)
            qDebug().noquote() << "Request body:" << QString::fromUtf8(payload);
        writeJsonRequest(request, payload);
        if (m_options.guardMeasuresSilence)
            guard.start();
    };
    const auto onResponse = [&](QHttpResponse* response) {
        response->collectData(kMaxReplyBytes);
        if (m_options.guardMeasuresSilence)
            guard.start();
        QObject::connect(response, &QHttpResponse::end, &loop, [&, response] {
            guard.stop();
            result = judge(*response);
            loop.quit();
        });
    };

    if (!client.request(qhttp::kHttpPost, m_url, onRequest, onResponse)) {
        qCritical() << "Start http client request failed";
        if (!m_options.waitWhenNotStarted)
            return NotStarted;
        result = NotStarted;
    }
    client.setConnectingTimeOut(quint32(CloudTimings::connectingTimeoutMs()));
    const auto unreachable = [&] {
        qWarning() << m_options.connectingWarning;
        loop.quit();
    };
    QObject::connect(&client, &QHttpClient::connectingTimeOut, &client, unreachable);
    // A name that does not resolve will not resolve by waiting: that ends the exchange at
    // once, as the connecting time-out would.
    QObject::connect(&client, &QHttpClient::hostLookupFailed, &client, [&] {
        qDebug().noquote() << "Host not found:" << m_url.host();
        unreachable();
    });
    if (!runUnlessClosing(loop, guard) && result == NoReply)
        logDropped(m_url);
    return result;
}

CloudExchange::Result CloudExchange::judge(const QHttpResponse& response)
{
    if (m_options.verbose) {
        qDebug().noquote() << "Http resp status  =" << response.statusString();
        qDebug().noquote() << "Http resp version =" << response.httpVersion();
    }
    if (response.status() != qhttp::kStatusOk)
        return Refused;
    // A body cut short (connection lost, beyond the size limit) is no answer, even when its
    // first part happens to parse.
    if (!response.isSuccessful()) {
        qCritical() << "The response is incomplete";
        return Refused;
    }
    const QJsonObject reply = QJsonDocument::fromJson(response.collectedData()).object();
    if (reply.isEmpty()) {
        qCritical() << "The response is an invalid json";
        return Refused;
    }
    const QString errorcode = QStringLiteral("errorcode");
    if (!reply.contains(errorcode) || reply.value(errorcode).toInt(0) != kAcceptedCode) {
        (m_options.refusalLevel == QtDebugMsg ? qDebug() : qCritical()).noquote()
            << "Error reason =" << reply.value(QStringLiteral("reason")).toString();
        return Refused;
    }
    m_reply = reply;
    return Accepted;
}

}  // namespace vexa::pc

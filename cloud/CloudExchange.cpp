#include "cloud/CloudExchange.h"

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

}  // namespace

CloudExchange::CloudExchange(QUrl url, Options options)
    : m_url(std::move(url))
    , m_options(options)
{
}

CloudExchange::Result CloudExchange::post(QJsonObject& body, const BodyHook& completeBody)
{
    m_reply = QJsonObject();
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
    QObject::connect(&client, &QHttpClient::connectingTimeOut, &client, [&] {
        qWarning() << m_options.connectingWarning;
        loop.quit();
    });
    guard.start();
    loop.exec();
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

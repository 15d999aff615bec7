#include "uvc/net/HttpNetControlPath.h"

#include "comm/GlobalParams.h"
#include "uvc/device/DeviceState.h"
#include "uvc/net/NetDeviceInfo.h"
#include "uvc/net/NetExchange.h"
#include "uvc/net/NetJsonAnswer.h"
#include "uvc/net/NetLogDownload.h"

#include <QDebug>
#include <QHostAddress>
#include <QJsonDocument>
#include <QStandardPaths>

namespace vexa::pc {

namespace {

// The camera's server mode for both the upgrade and the address change.
constexpr int kServerMode = 3;

const QByteArray kJson = QByteArrayLiteral("application/json");
const QByteArray kText = QByteArrayLiteral("text/plain");

QByteArray compact(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted, so the keys go out in sorted order.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

NetExchange::Request post(const QUrl& url, const QByteArray& contentType, const QByteArray& body)
{
    NetExchange::Request request;
    request.method = qhttp::kHttpPost;
    request.url = url;
    request.contentType = contentType;
    request.body = body;
    return request;
}

}  // namespace

HttpNetControlPath::HttpNetControlPath(const DeviceState& device)
    : m_device(device)
{
}

QUrl HttpNetControlPath::endpointUrl(const QString& devIp, uint16_t port, const char* path)
{
    QHostAddress address;
    if (!address.setAddress(devIp) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address.toString());
    url.setPort(port);
    url.setPath(QLatin1String(path));
    return url;
}

QByteArray HttpNetControlPath::upgradeBody(const QString& serverIp, uint16_t serverPort)
{
    return compact({{QStringLiteral("server_ip"), serverIp},
                    {QStringLiteral("server_mode"), kServerMode},
                    {QStringLiteral("server_port"), int(serverPort)}});
}

QByteArray HttpNetControlPath::changeIpBody(const QString& deviceIp)
{
    return compact(
        {{QStringLiteral("device_ip"), deviceIp}, {QStringLiteral("server_mode"), kServerMode}});
}

QUrl HttpNetControlPath::url(const char* path) const
{
    return endpointUrl(m_device.devIp(), GlobalParams::get().device_port, path);
}

int HttpNetControlPath::postForObject(const char* path, const QByteArray& body,
                                      const char* operation)
{
    NetJsonAnswer answer;
    switch (NetExchange::run(post(url(path), kJson, body), operation, answer)) {
    case NetExchange::NotStarted:
        qCritical() << "Start http client request failed";
        return -1;
    case NetExchange::ConnectingTimedOut:
    case NetExchange::NoConnection:
        return -1;
    case NetExchange::NoAnswer:
        // The camera may be restarting already; it has had the request.
        return 0;
    case NetExchange::Ended:
        break;
    }
    return answer.object().isEmpty() ? -1 : 0;
}

int HttpNetControlPath::startUpgrade(const QString& serverIp, uint16_t serverPort)
{
    return postForObject("/start_upgrade", upgradeBody(serverIp, serverPort), "reqDevUpgrade");
}

int HttpNetControlPath::changeIp(const QString& deviceIp)
{
    return postForObject("/change_ip", changeIpBody(deviceIp), "reqDevChangeIpAddr");
}

int HttpNetControlPath::downloadLog()
{
    NetLogDownload archive(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/log/"),
        m_device.devUuid());
    NetExchange::Request request;
    request.url = url("/download_log");
    // A large archive may take long: only silence ends the download.
    request.limited = false;
    if (NetExchange::run(request, "getDevLogFile", archive) == NetExchange::NotStarted) {
        qCritical() << "Start http client request failed";
        return -1;
    }
    return archive.stored() ? 0 : -1;
}

bool HttpNetControlPath::reboot()
{
    NetJsonAnswer answer;
    const NetExchange::Outcome outcome = NetExchange::run(
        post(url("/run_shell_script"), kText, QByteArrayLiteral("reboot")), "reqDevReboot", answer);
    if (outcome == NetExchange::NotStarted)
        return false;
    const QJsonObject& reply = answer.object();
    if (!reply.isEmpty()) {
        qDebug() << "Shell cmd response:" << reply;
        if (reply.value(QStringLiteral("errorcode")).toString() != QLatin1String("200"))
            qCritical() << "Execute shell cmd failed";
    }
    return true;
}

QJsonObject HttpNetControlPath::queryDeviceInfo(const char* operation, bool limited)
{
    NetJsonAnswer answer;
    NetExchange::Request request = post(url("/query_device_info"), kJson, QByteArray());
    request.limited = limited;
    NetExchange::run(request, operation, answer);
    return answer.object();
}

QString HttpNetControlPath::getDevVersion()
{
    // The version query alone has never had a limit on the whole exchange.
    return NetDeviceInfo::version(queryDeviceInfo("getDevVersion", false));
}

QByteArray HttpNetControlPath::getDevUuid()
{
    return NetDeviceInfo::uuid(queryDeviceInfo("getDevUuid", true));
}

QJsonObject HttpNetControlPath::getDevInfo()
{
    const QJsonObject info = NetDeviceInfo::devInfo(queryDeviceInfo("getDevInfo", true));
    qDebug() << "Device info:" << info;
    return info;
}

}  // namespace vexa::pc

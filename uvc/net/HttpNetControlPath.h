#pragma once

#include "uvc/net/NetControlPath.h"

#include <QByteArray>
#include <QJsonObject>
#include <QUrl>

namespace vexa::pc {

class DeviceState;
class NetExchange;
class NetResponseSink;

// The camera's HTTP API at "http://" + devIp + ":" + GlobalParams::device_port. Address, port
// and id are read afresh for every exchange. Keeps no state of its own, so any number of
// threads may use one at once; each exchange blocks its caller (NetExchange).
//
// Made by the camera object it reads (UpgradeRequests) and never outlives it.
class HttpNetControlPath : public NetControlPath
{
public:
    explicit HttpNetControlPath(const DeviceState& device);

    int startUpgrade(const QString& serverIp, uint16_t serverPort) override;
    int changeIp(const QString& deviceIp) override;
    int downloadLog() override;
    bool reboot() override;
    QString getDevVersion() override;
    QByteArray getDevUuid() override;
    QJsonObject getDevInfo() override;

    // The address of `path` on a camera at `devIp`; an invalid URL unless `devIp` is a dotted
    // IPv4 address, so that no text from elsewhere can point a request at another host.
    static QUrl endpointUrl(const QString& devIp, uint16_t port, const char* path);
    // The compact JSON bodies of "/start_upgrade" and "/change_ip".
    static QByteArray upgradeBody(const QString& serverIp, uint16_t serverPort);
    static QByteArray changeIpBody(const QString& deviceIp);

private:
    QUrl url(const char* path) const;
    int postForObject(const char* path, const QByteArray& body, const char* operation);
    QJsonObject queryDeviceInfo(const char* operation, bool limited);

    const DeviceState& m_device;
};

}  // namespace vexa::pc

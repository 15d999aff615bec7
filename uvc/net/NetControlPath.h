#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace vexa::pc {

// The HTTP API of a camera in network mode: the requests that take the place of the
// extension-unit frames for such a camera. Each call is one blocking exchange on the calling
// thread. A camera object in DevModeNet makes one on first use (HttpNetControlPath) unless one
// was given to it (UpgradeRequests::setNetControlPath); the camera object computes the
// arguments and checks its guards, the path only speaks HTTP.
class NetControlPath
{
public:
    virtual ~NetControlPath() = default;

    // POST "/start_upgrade": the camera fetches its firmware from serverIp:serverPort. 0 or -1.
    virtual int startUpgrade(const QString& serverIp, uint16_t serverPort) = 0;
    // POST "/change_ip": the camera takes deviceIp. 0 or -1.
    virtual int changeIp(const QString& deviceIp) = 0;
    // GET "/download_log": the log archive stored in the data folder's "log" folder. 0 or -1.
    virtual int downloadLog() = 0;
    // POST "/run_shell_script" with "reboot": true when the request could be started.
    virtual bool reboot() = 0;

    // POST "/query_device_info", one exchange each; the empty value when no usable answer came.
    // The answer's "version"; its "seqid" decoded; the device information built from it.
    virtual QString getDevVersion() = 0;
    virtual QByteArray getDevUuid() = 0;
    virtual QJsonObject getDevInfo() = 0;
};

}  // namespace vexa::pc

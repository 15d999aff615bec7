#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <cstdint>

namespace vexa::pc {

class DeviceChannel;
class GlobalParams;

// Who a camera is: the identity requests (System commands 0x010, 0x060, 0x063, 0x065, sent
// blocking to the system module), initialisation from their answers, and what the rest of the
// system derives from them. A command group of UvcDevice.
class IdentityCommands
{
public:
    static constexpr int kUuidLength = 24;
    static constexpr int kSnLength = 14;
    static constexpr int kDevInfoLength = 34;

    explicit IdentityCommands(DeviceChannel& channel);

    QString getDevVersion();
    QByteArray getDevUuid();
    QJsonObject getDevInfo();
    QString getDevSn();

    // Asks the camera who it is and stores the answers; true when the camera is ready. Clears
    // devInited on every failure. In network mode it first spends five waits of
    // DeviceTimings::netLinkWaitMs looking for the camera's link, processing the calling
    // thread's events meanwhile.
    bool initDev();

    int getProductType();
    bool is4K();
    QJsonObject getDevInfoForServer();
    // 0 up to date, 1 newer firmware known, 2 nothing known; `msg` gets the user text.
    int isUpgradeNeeded(QString& msg);

    // A serial number as it may name files and settings keys: letters and digits only, at
    // most 14 of them.
    static QString sanitizedSn(const QString& raw);

    // Tests only, before the first initDev: the GlobalParams whose address pool initialisation
    // uses; null, the default, is GlobalParams::get().
    void setAddressPool(GlobalParams* params) { m_addressPool = params; }

private:
    bool request(uint16_t cmdId, QByteArray& reply, const char* function);
    QJsonObject devInfoFromReply(const QByteArray& reply, const char* function);
    GlobalParams& addressPool() const;
    QString waitForNewLink(const char* function) const;
    void changeNetAddress(const QString& granted, const char* function);

    DeviceChannel& m_channel;
    std::atomic<int> m_productType;
    GlobalParams* m_addressPool = nullptr;
};

}  // namespace vexa::pc

#include "uvc/commands/IdentityCommands.h"

#include "comm/GlobalParams.h"
#include "comm/Util.h"
#include "uvc/commands/ProductTables.h"
#include "uvc/device/DeviceState.h"
#include "uvc/device/DeviceTimings.h"
#include "uvc/net/NetControlPath.h"
#include "uvc/transport/DeviceChannel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonValue>
#include <QMessageLogger>

namespace vexa::pc {

namespace {

constexpr uint16_t kCmdVersion = 0x010;
constexpr uint16_t kCmdUuid = 0x060;
constexpr uint16_t kCmdSn = 0x063;
constexpr uint16_t kCmdDevInfo = 0x065;

constexpr int kUnknownProduct = ProductTables::ProductUnknown;
// A network camera's link takes a while to come up on this computer: every look runs after a
// wait, all of them run, and the last one counts.
constexpr int kNetLinkLooks = 5;
constexpr int kEventSliceMs = 100;
const char* const kDevNamePrefix = "KALVEN_Vistrel_";

quint32 le32(const QByteArray& data, int offset)
{
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData() + offset);
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

QString lastChars(const QString& text, int n)
{
    return text.right(n);
}

// A camera in network mode is asked over HTTP: true then, with `out` the answer (empty when the
// camera is not initialised or gave none). False in the other modes.
template <typename T>
bool askNetCamera(DeviceChannel& channel, T (NetControlPath::*query)(), T& out,
                  const char* function)
{
    const DeviceState& state = channel.deviceState();
    if (state.devMode() != DeviceState::DevModeNet)
        return false;
    out = T();
    if (!state.checkGuards(DeviceState::GuardInited, function))
        return true;
    if (const auto path = channel.netControlPath())
        out = (path.get()->*query)();
    return true;
}

// One device-information table lookup: the byte must index a used slot.
struct InfoField
{
    const char* key;
    const char* label;
    const char* const* table;
    int valid;
};

}  // namespace

IdentityCommands::IdentityCommands(DeviceChannel& channel)
    : m_channel(channel)
    , m_productType(kUnknownProduct)
{
}

QString IdentityCommands::sanitizedSn(const QString& raw)
{
    QString sn;
    for (const QChar c : raw) {
        if (sn.size() == kSnLength)
            break;
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))) {
            sn.append(c);
        }
    }
    return sn;
}

bool IdentityCommands::request(uint16_t cmdId, QByteArray& reply, const char* function)
{
    const QMessageLogger log(nullptr, 0, function);
    const DeviceState& state = m_channel.deviceState();
    if (!state.checkGuards(DeviceState::GuardInited, function))
        return false;
    if (state.devMode() == DeviceState::DevModeNet) {
        log.critical() << "Net mode not supported";
        return false;
    }
    ProtocolMsg::FrmPacket pkt = ProtocolMsg::buildRequest(ProtocolMsg::kNodeSystem,
                                                           ProtocolMsg::kSetSystem, cmdId);
    const int ret = m_channel.sendMsgSync(pkt, reply);
    if (ret != DeviceState::ErrNone) {
        log.critical() << "Error occurred in sendMsgSync, ret_val =" << ret;
        return false;
    }
    return true;
}

QString IdentityCommands::getDevVersion()
{
    QString net;
    if (askNetCamera(m_channel, &NetControlPath::getDevVersion, net, Q_FUNC_INFO))
        return net;
    QByteArray reply;
    if (!request(kCmdVersion, reply, Q_FUNC_INFO))
        return {};
    if (reply.size() < 4) {
        qCritical() << "Dev version length error, received length is" << reply.size();
        return {};
    }
    return Util::verUintToStr(le32(reply, 0));
}

QByteArray IdentityCommands::getDevUuid()
{
    QByteArray net;
    if (askNetCamera(m_channel, &NetControlPath::getDevUuid, net, Q_FUNC_INFO))
        return net;
    QByteArray reply;
    if (!request(kCmdUuid, reply, Q_FUNC_INFO))
        return {};
    if (reply.size() != kUuidLength) {
        qCritical() << "Dev uuid length error, received length is" << reply.size();
        return {};
    }
    return reply;
}

QString IdentityCommands::getDevSn()
{
    QByteArray reply;
    if (!request(kCmdSn, reply, Q_FUNC_INFO))
        return {};
    if (reply.size() != kSnLength) {
        qCritical() << "Wrong sn length =" << reply.size();
        return {};
    }
    const int end = reply.indexOf('\0');
    const QByteArray raw = end < 0 ? reply : reply.left(end);
    qDebug() << "Dev sn =" << raw;
    // The serial names files and settings keys: only letters and digits pass.
    return sanitizedSn(QString::fromLatin1(raw));
}

QJsonObject IdentityCommands::getDevInfo()
{
    QJsonObject net;
    if (askNetCamera(m_channel, &NetControlPath::getDevInfo, net, Q_FUNC_INFO))
        return net;
    QByteArray reply;
    if (!request(kCmdDevInfo, reply, Q_FUNC_INFO))
        return {};
    return devInfoFromReply(reply, Q_FUNC_INFO);
}

QJsonObject IdentityCommands::devInfoFromReply(const QByteArray& reply, const char* function)
{
    const QMessageLogger log(nullptr, 0, function);
    if (reply.size() < kDevInfoLength) {
        log.critical() << "Dev info length error, received length is" << reply.size();
        return {};
    }
    const InfoField fields[] = {
        {"product", "Product type =", kProductType, ProductTables::usedSlots(kProductType)},
        {"branch", "Firmware type =", kFirmwareType, ProductTables::usedSlots(kFirmwareType)},
        {"platform", "Platform type =", kPlatformType, ProductTables::usedSlots(kPlatformType)},
        {"status", "Device type =", kDeviceType, ProductTables::usedSlots(kDeviceType)},
    };
    bool valid = true;
    for (int i = 0; i < 4; ++i)
        valid = valid && uint8_t(reply[i]) < fields[i].valid;
    if (!valid) {
        QDebug error = log.critical();
        error << "Error response:";
        for (int i = 0; i < 4; ++i)
            error << fields[i].label << uint8_t(reply[i]);
        return {};
    }

    QJsonObject info;
    for (int i = 0; i < 4; ++i)
        info.insert(QLatin1String(fields[i].key),
                    QString::fromLatin1(fields[i].table[uint8_t(reply[i])]));
    info.insert(QStringLiteral("version"), Util::verUintToStr(le32(reply, 4)));
    const QString seqid = QString::fromLatin1(reply.mid(8, 24).toHex().toUpper());
    info.insert(QStringLiteral("seqid"), seqid);
    info.insert(QStringLiteral("systype"), int(int8_t(reply[32])));
    info.insert(QStringLiteral("socver"), int(int8_t(reply[33])));
    const QString sn = getDevSn();
    info.insert(QStringLiteral("devsn"), sn.isEmpty() ? lastChars(seqid, kSnLength) : sn);
    return info;
}

GlobalParams& IdentityCommands::addressPool() const
{
    return m_addressPool ? *m_addressPool : GlobalParams::get();
}

QString IdentityCommands::waitForNewLink(const char* function) const
{
    const QMessageLogger log(nullptr, 0, function);
    const int waitMs = DeviceTimings::current().netLinkWaitMs;
    QString ip;
    for (int look = 0; look < kNetLinkLooks; ++look) {
        Util::delayMs(waitMs, kEventSliceMs);
        ip = addressPool().getLocalJustAddedIp().ip;
        if (ip.isEmpty())
            log.debug() << "There is no new device inserted, will wait and try again";
    }
    return ip;
}

// The camera came up under another address than the one it holds in the pool: it is told
// that one and will come back under it. The pool keeps the address reserved for its id.
void IdentityCommands::changeNetAddress(const QString& granted, const char* function)
{
    const QMessageLogger log(nullptr, 0, function);
    log.debug() << "Due to different ip, reqDevChangeIpAddr";
    const auto path = m_channel.netControlPath();
    const int ret = path ? path->changeIp(granted) : -1;
    addressPool().releaseAnIpAddr(granted);
    if (ret != 0)
        log.warning() << "reqDevChangeIpAddr failed";
}

bool IdentityCommands::initDev()
{
    DeviceState& state = m_channel.deviceState();
    DeviceIdentity id = state.identity();
    const auto fail = [&](const char* reason) {
        if (reason)
            qWarning() << reason;
        state.setIdentity(id);
        state.setDevInited(false);
        return false;
    };

    state.setDevInited(true);
    const bool net = state.devMode() == DeviceState::DevModeNet;
    if (net) {
        const QString linkIp = waitForNewLink(Q_FUNC_INFO);
        if (linkIp.isEmpty()) {
            qCritical() << "There is no new device inserted";
            return fail(nullptr);
        }
        id.devIp = linkIp;
        qDebug() << "Temporary ip:" << id.devIp;
        // The HTTP path reads the camera's address from the shared state.
        state.setIdentity(id);
    }

    id.devUuid = getDevUuid();
    if (id.devUuid.isNull())
        return fail("Failed to get device's uuid");
    const QString uuidHex = QString::fromLatin1(id.devUuid.toHex().toUpper());
    qDebug() << "Device uuid is:" << lastChars(uuidHex, 16);

    id.fwVersion = getDevVersion();
    if (id.fwVersion.isNull())
        return fail("Failed to get device's version");
    qDebug() << "Device version is:" << id.fwVersion;

    id.devInfo = getDevInfo();
    qDebug() << "Device Info is:" << id.devInfo;

    const int systype = id.devInfo.value(QStringLiteral("systype")).toInt(0);
    if (systype == DeviceState::DevMainSys || systype == DeviceState::DevUgSys)
        state.setSysType(systype);
    else
        state.setSysType(state.devMode() == DeviceState::DevModeUvc ? DeviceState::DevMainSys
                                                                    : DeviceState::DevSysUnknown);

    const QJsonValue devsn = id.devInfo.value(QStringLiteral("devsn"));
    id.devSn = sanitizedSn(devsn.isUndefined() ? lastChars(uuidHex, kSnLength) : devsn.toString());
    id.socVer = id.devInfo.value(QStringLiteral("socver")).toInt(0);

    const QString ip = addressPool().applyForAnIpAddr(id.devUuid, true);
    if (ip.isEmpty())
        return fail("There is no ip for current device");
    if (net && id.devIp != ip) {
        changeNetAddress(ip, Q_FUNC_INFO);
        return fail(nullptr);
    }
    id.devIp = ip;
    qDebug() << "Device ip is:" << id.devIp;
    id.devName = QLatin1String(kDevNamePrefix) + id.devSn.toUpper();
    qDebug() << "Device name is:" << id.devName;
    state.setIdentity(id);
    return true;
}

int IdentityCommands::getProductType()
{
    const int cached = m_productType.load();
    if (cached != kUnknownProduct)
        return cached;
    const QJsonObject info = m_channel.deviceState().devInfo();
    const int type = ProductTables::productType(info.value(QStringLiteral("product")).toString(),
                                                info.value(QStringLiteral("platform")).toString());
    m_productType.store(type);
    return type;
}

bool IdentityCommands::is4K()
{
    const QJsonObject info = m_channel.deviceState().devInfo();
    if (!info.contains(QStringLiteral("product")) || !info.contains(QStringLiteral("platform")))
        return false;
    return ProductTables::is4K(info.value(QStringLiteral("product")).toString(),
                               info.value(QStringLiteral("platform")).toString());
}

QJsonObject IdentityCommands::getDevInfoForServer()
{
    const DeviceIdentity id = m_channel.deviceState().identity();
    const auto valueOrNull = [&id](const char* key) {
        const QJsonValue v = id.devInfo.value(QLatin1String(key));
        return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
    };
    QJsonObject out;
    const QString name = ProductTables::displayName(
        id.devInfo.value(QStringLiteral("product")).toString(),
        id.devInfo.value(QStringLiteral("platform")).toString());
    if (!name.isNull())
        out.insert(QStringLiteral("product"), name);
    out.insert(QStringLiteral("branch"), valueOrNull("branch"));
    out.insert(QStringLiteral("platform"), valueOrNull("platform"));
    out.insert(QStringLiteral("version"), id.fwVersion);
    out.insert(QStringLiteral("sn"), id.devSn);
    return out;
}

int IdentityCommands::isUpgradeNeeded(QString& msg)
{
    const DeviceState& state = m_channel.deviceState();
    const QString latest = state.latestFwVersion();
    if (latest.isEmpty()) {
        msg = QCoreApplication::translate("vexa::pc::UvcDevice",
                                          "Cannot get latest firmware info from server!");
        return 2;
    }
    if (Util::verStrToUint(state.fwVersion()) < Util::verStrToUint(latest)) {
        msg = QCoreApplication::translate("vexa::pc::UvcDevice", "New firmware is available: ")
              + latest + QCoreApplication::translate("vexa::pc::UvcDevice", "!");
        return 1;
    }
    msg = QCoreApplication::translate("vexa::pc::UvcDevice", "Current firmware is up to date!");
    return 0;
}

}  // namespace vexa::pc

#include "comm/GlobalParams.h"

#include "comm/SettingBinding.h"
#include "comm/SettingsWriter.h"
#include "comm/Util.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

namespace vexa::pc {

namespace {

const char* const kSettingsFile = "/config/kalven_macos.ini";

// The machine's unique id as text up to its first zero byte; null when the system has none.
QString machineId()
{
    const QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty())
        return QString();
    return QString::fromUtf8(id.constData(), static_cast<int>(qstrnlen(id.constData(), id.size())));
}

}  // namespace

GlobalParams::LocalAddresses GlobalParams::LocalAddresses::system()
{
    return {&Util::getLocalIpList, &Util::getLocalIpSegs};
}

GlobalParams& GlobalParams::get()
{
    static const SettingsFile file = settingsFileFor(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        QCoreApplication::applicationDirPath() + QLatin1String("/.."));
    static GlobalParams instance(file.path, LocalAddresses::system(),
                                 file.writable ? SaveInBackground : NeverSave);
    return instance;
}

GlobalParams::SettingsFile GlobalParams::settingsFileFor(const QString& dataDir,
                                                         const QString& installDir)
{
    const QString userCopy = dataDir + QLatin1String(kSettingsFile);
    if (QFile::exists(userCopy))
        return {userCopy, true};
    qWarning().noquote() << "No settings file at" << userCopy
                         << "- the installed defaults are read and changes are not saved";
    return {installDir + QLatin1String(kSettingsFile), false};
}

GlobalParams::GlobalParams(const QString& settingsFile, LocalAddresses local, SaveMode saving)
    : paramMutex(std::make_unique<QRecursiveMutex>())
    , settings(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat))
    , saveMode(saving)
    , localAddresses(std::move(local))
{
    initParams();
    if (saving == SaveInBackground)
        writer = std::make_unique<SettingsWriter>(settingsFile);
    qRegisterMetaType<UgProgressEnum>("GlobalParams::UgProgressEnum");
    ipAddrInfoList.build(host_ip_prefix, host_ip_seg_start, host_ip_seg_end, ipAddrPoolSize,
                         localAddresses.ipSegs());
}

GlobalParams::~GlobalParams()
{
    saveParams();
    writer.reset();  // returns once the newest save is on disk
    QMutexLocker locker(paramMutex.get());
    ipAddrInfoList.clear();
}

void GlobalParams::initParams()
{
    for (const SettingBinding& binding : settingBindings(*this))
        binding.load(*settings);
    devInfoList.load(*settings);
    pc_seqid = machineId();
}

void GlobalParams::saveParams()
{
    if (saveMode == NeverSave)
        return;
    QMutexLocker locker(paramMutex.get());
    SettingsSnapshot snapshot;
    for (const SettingBinding& binding : settingBindings(*this)) {
        if (binding.flags & SettingBinding::Save)
            snapshot.values.append({binding.path(), binding.savedValue()});
    }
    snapshot.registry = devInfoList.unshared();
    if (writer)
        writer->write(std::move(snapshot));
    else
        snapshot.writeTo(*settings);
}

QJsonObject GlobalParams::getProductInfo() const
{
    QMutexLocker locker(paramMutex.get());
    return {
        {QStringLiteral("product"), product},   {QStringLiteral("branch"), branch},
        {QStringLiteral("platform"), platform}, {QStringLiteral("status"), status},
        {QStringLiteral("version"), version},   {QStringLiteral("seqid"), seqid},
        {QStringLiteral("pkg_type"), 1},
    };
}

void GlobalParams::setProductInfo(const QJsonObject& info)
{
    QMutexLocker locker(paramMutex.get());
    const auto text = [&info](const char* key) {
        return info.value(QLatin1String(key)).toString();
    };
    product = text("product");
    branch = text("branch");
    platform = text("platform");
    status = text("status");
    version = text("version");
    seqid = text("seqid");
}

QString GlobalParams::getPcSoftwareVer()
{
    return QStringLiteral("%1.%2.%3.%4").arg(1).arg(3).arg(8).arg(15);
}

QJsonObject GlobalParams::getPcSoftwareInfo() const
{
    QMutexLocker locker(paramMutex.get());
    return {
        {QStringLiteral("product"), QStringLiteral("Kalven_vuro_pc")},
        {QStringLiteral("branch"), pc_branch},
        {QStringLiteral("platform"), pc_platform},
        {QStringLiteral("status"), pc_status},
        {QStringLiteral("version"), getPcSoftwareVer()},
        {QStringLiteral("seqid"), pc_seqid},
        {QStringLiteral("pkg_type"), 0},
    };
}

void GlobalParams::addOneDevInfo(const QString& devName, const QString& devSn)
{
    QMutexLocker locker(paramMutex.get());
    devInfoList.add(devName, devSn, QDateTime::currentSecsSinceEpoch());
    saveParams();
}

void GlobalParams::setDevName(const QString& devName, const QString& devSn)
{
    QMutexLocker locker(paramMutex.get());
    if (devInfoList.rename(devName, devSn))
        saveParams();
}

void GlobalParams::setDevFocusMode(quint32 mode, const QString& devSn)
{
    QMutexLocker locker(paramMutex.get());
    devInfoList.setFocusMode(mode, devSn);
}

quint32 GlobalParams::getDevFocusMode(const QString& devSn) const
{
    QMutexLocker locker(paramMutex.get());
    return devInfoList.focusMode(devSn);
}

GlobalParams::PrePosParam GlobalParams::getPreposParam(const QString& devSn, int index) const
{
    QMutexLocker locker(paramMutex.get());
    return devInfoList.preset(devSn, index);
}

void GlobalParams::setPreposParam(const QString& devSn, const PrePosParam& param, int index)
{
    QMutexLocker locker(paramMutex.get());
    if (devInfoList.setPreset(devSn, param, index))
        saveParams();
}

GlobalParams::DevInfo GlobalParams::getDevInfo(const QString& devSn) const
{
    QMutexLocker locker(paramMutex.get());
    return devInfoList.find(devSn);
}

void GlobalParams::printDevInfo(const DevInfo& info) const
{
    DevRegistry::print(info);
}

QString GlobalParams::applyForAnIpAddr(const QByteArray& owner, bool inUse)
{
    QMutexLocker locker(paramMutex.get());
    return ipAddrInfoList.apply(owner, inUse);
}

void GlobalParams::releaseAnIpAddr(const QString& ip)
{
    QMutexLocker locker(paramMutex.get());
    ipAddrInfoList.release(ip);
}

void GlobalParams::deleteAnIpAddr(const QString& ip)
{
    QMutexLocker locker(paramMutex.get());
    ipAddrInfoList.remove(ip);
}

IpAddrInfo GlobalParams::getLocalJustAddedIp() const
{
    const QList<QString> localIps = localAddresses.ipList();
    QMutexLocker locker(paramMutex.get());
    return ipAddrInfoList.justAdded(host_ip_prefix, localIps);
}

QList<IpAddrInfo> GlobalParams::getLocalJustRemovedIps() const
{
    const QList<QString> localIps = localAddresses.ipList();
    QMutexLocker locker(paramMutex.get());
    return ipAddrInfoList.justRemoved(localIps);
}

void GlobalParams::updateGlobalParams()
{
    QMutexLocker locker(paramMutex.get());
    ipAddrInfoList.age();
}

bool GlobalParams::isOwnedIpAddr(const QString& ip) const
{
    QMutexLocker locker(paramMutex.get());
    return ipAddrInfoList.isOwned(ip);
}

}  // namespace vexa::pc

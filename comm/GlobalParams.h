#pragma once

#include "comm/DevInfo.h"
#include "comm/DevRegistry.h"
#include "comm/IpAddrPool.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QRecursiveMutex;
class QSettings;

namespace vexa::pc {

class SettingsWriter;

// The process-wide settings: every value of the settings file as a public member, the
// registry of known cameras, the product and installer descriptions, and the address pool of
// network-mode cameras. One instance, created by the first get() (at start-up, on the main
// thread) and destroyed at process exit, when it writes the settings file a last time.
//
// The settings members are plain data read from several threads; only the operations on the
// registry, the address pool, the product information and saving take paramMutex.
class GlobalParams : public QObject
{
    Q_OBJECT

public:
    using PrePosParam = vexa::pc::PrePosParam;
    using DevInfo = vexa::pc::DevInfo;

    // Kind of one upgrade report posted by a network-mode camera, numbered as it sends it.
    enum UgProgressEnum : int {
        UgStarted = 0,
        UgStepDone = 1,
        UgMessage = 2,
        UgFinished = 3,
        UgFailed = 4,
    };
    Q_ENUM(UgProgressEnum)

    // Where the address pool learns the computer's IPv4 addresses and their segments.
    struct LocalAddresses
    {
        std::function<QList<QString>()> ipList;  // "192.168.89.20", ...
        std::function<QList<QString>()> ipSegs;  // "192.168.89", ...
        static LocalAddresses system();
    };

    static GlobalParams& get();

    // The file get() reads, and whether it may write it. Only the data folder's copy is ever
    // written; without one (a process other than the application, a data folder that could not
    // be prepared) the shipped defaults of the installation are read and never saved, since
    // they are every later user's defaults.
    struct SettingsFile
    {
        QString path;
        bool writable = false;
    };
    static SettingsFile settingsFileFor(const QString& dataDir, const QString& installDir);

    // Where saveParams() writes the file: on the calling thread, or on a writer thread of the
    // instance's own (the newest state is on disk once the instance is gone), or nowhere.
    // get() saves in the background, as its saves come from the window's thread.
    enum SaveMode { SaveAtOnce, SaveInBackground, NeverSave };

    // A separate instance on `settingsFile`, for tests; the application uses get().
    explicit GlobalParams(const QString& settingsFile,
                          LocalAddresses localAddresses = LocalAddresses::system(),
                          SaveMode saving = SaveAtOnce);
    ~GlobalParams() override;

    // Writes every saved key and the camera registry to the settings file, as the save mode
    // says.
    void saveParams();

    QJsonObject getProductInfo() const;
    void setProductInfo(const QJsonObject& info);
    static QString getPcSoftwareVer();
    QJsonObject getPcSoftwareInfo() const;

    // Camera registry and presets.
    void addOneDevInfo(const QString& devName, const QString& devSn);
    void setDevName(const QString& devName, const QString& devSn);
    void setDevFocusMode(quint32 mode, const QString& devSn);
    quint32 getDevFocusMode(const QString& devSn) const;
    PrePosParam getPreposParam(const QString& devSn, int index) const;
    void setPreposParam(const QString& devSn, const PrePosParam& param, int index);
    DevInfo getDevInfo(const QString& devSn) const;
    void printDevInfo(const DevInfo& info) const;

    // Address pool of network-mode cameras.
    QString applyForAnIpAddr(const QByteArray& owner, bool inUse);
    void releaseAnIpAddr(const QString& ip);
    void deleteAnIpAddr(const QString& ip);
    IpAddrInfo getLocalJustAddedIp() const;
    QList<IpAddrInfo> getLocalJustRemovedIps() const;
    // One aging step of 500 ms; meant to be called every 500 ms.
    void updateGlobalParams();
    // Whether `ip` is the address of a pool record that a camera holds or has held: only
    // such peers may use the local HTTP service.
    bool isOwnedIpAddr(const QString& ip) const;

    // Settings members, named after their keys.
    QString fw_query_url;
    QString host_ip;
    QString host_ip_prefix;
    int host_ip_seg_start = 0;
    int host_ip_seg_end = 0;
    quint16 host_port = 0;
    quint16 device_port = 0;
    QString branch;
    QString platform;
    QString product;
    QString seqid;
    QString status;
    QString version;
    int upgrade_method = 0;
    double preset_speed_ref = 0.0;
    double ctrl_speed_ref = 0.0;
    int language_type = -1;
    QString pc_branch;
    QString pc_platform;
    QString pc_seqid;
    QString pc_status;
    bool pc_macos_monterey = false;
    bool auto_framing_tips = false;
    bool remote_ctrl_tips = false;
    bool pc_virtual_bg = true;
    int ug_info_type = 0;
    QString font;
    int shortcut_range = 0;
    bool shortcut_ext = false;
    bool fallback_enable = true;
    // Web pages the windows open or link to: the upgrade manual, and where the remote
    // controller is sold; the first of each pair for the Simplified Chinese interface.
    QString upgrade_manual_url_zh;
    QString upgrade_manual_url_en;
    QString remote_ctrl_shop_url_zh;
    QString remote_ctrl_shop_url;

signals:
    void devUpgradeProgress(GlobalParams::UgProgressEnum type, QString uuid, QString msg);

private:
    void initParams();

    std::unique_ptr<QRecursiveMutex> paramMutex;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<SettingsWriter> writer;
    SaveMode saveMode;
    LocalAddresses localAddresses;
    const int ipAddrPoolSize = 20;
    IpAddrPool ipAddrInfoList;
    DevRegistry devInfoList;
};

}  // namespace vexa::pc

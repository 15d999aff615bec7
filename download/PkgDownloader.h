#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>
#include <QThread>

class QFile;
class QUrl;

namespace vexa::pc {

// Fetches one package from the cloud on a thread of its own: asks the firmware-query server
// for the newest package described by pkgQueryInfo, downloads it into pkgSaveDir, accepts it
// only with the announced size and MD5, and for camera firmware also verifies it and derives
// its reduced "Ugsys_" package. Every step is reported through notifyInfo.
//
// The owner (the main window) creates it once without a parent, writes pkgQueryInfo and
// pkgSaveDir while it is not running, and start()s it once per download. It stops
// cooperatively: quit() ends the wait in progress (the package check included), every further
// wait of the pass returns at once and run() returns; a file that was not received whole and
// verified never appears in pkgSaveDir under its name, and a file already there under that
// name stays until the new one replaces it.
class PkgDownloader : public QThread
{
    Q_OBJECT

public:
    // Kind of one report of notifyInfo (registered as "PkgDownloader::InfoType").
    enum InfoType : int {
        Start = 0,     // value: package size in bytes, info: file name
        Progress = 1,  // value: bytes since the previous report
        Error = 2,     // info: message
        UpToDate = 3,  // the local package is already current
        Finished = 4,
    };

    PkgDownloader();
    // Stops a running pass and waits for it.
    ~PkgDownloader() override;

    // Asks the query server; true when its answer passed every check, pkgLatestInfo then
    // describes the newest package.
    bool queryLatestFwInfo();
    // Downloads the package of pkgLatestInfo; true when it arrived whole, with status 200, the
    // announced size and MD5. The file then waits in the save directory's staging folder.
    bool downloadFirmware();
    // product_branch_platform_version_status + ".bin" (firmware), or + the extension of the
    // download URL's file name (installer), each part reduced to a safe file-name component.
    QString getPkgName() const;
    // Queries on the caller's thread: the newest version for `query`, or empty.
    QString getPkgVer(QJsonObject query);

    // Written by the owner before start(): "product", "branch", "platform", "status",
    // "version", "seqid" and "pkg_type" (0 installer, 1 firmware).
    QJsonObject pkgQueryInfo;
    // Written by the owner before start(): the target directory, ending with "/".
    QString pkgSaveDir;

public slots:
    void run() override;

signals:
    void notifyInfo(PkgDownloader::InfoType type, int value, const QString& info);

private:
    bool isInstaller() const;
    QString installerExtension() const;
    QJsonObject queryBody() const;
    bool localCopyIsCurrent(const QString& path, bool* failed);
    void finishFirmware(const QString& name);
    // What the response said about itself, recorded while its signals ran.
    struct Received;
    Received receive(const QUrl& url, QFile& file);
    bool receiveChunk(QFile& file, const QByteArray& chunk);
    bool checkReceived(QFile& file, const Received& received);
    void reportProgress();

    QJsonObject pkgLatestInfo;
    QElapsedTimer reportTimer;
    qint32 unreportedBytes = 0;
};

}  // namespace vexa::pc

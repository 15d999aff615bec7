#include "download/PkgDownloader.h"

#include "download/PackageStaging.h"
#include "download/StoppableWork.h"

#include "cloud/CloudExchange.h"
#include "cloud/CloudTimings.h"
#include "cloud/PackageOffer.h"
#include "comm/GlobalParams.h"
#include "http/client/QHttpClient.h"
#include "http/client/QHttpResponse.h"
#include "package/FileMd5.h"
#include "package/FirmwarePackage.h"
#include "package/PackageNaming.h"

#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <array>

namespace vexa::pc {

namespace {

using qhttp::client::QHttpClient;
using qhttp::client::QHttpResponse;

// The longest installer extension kept from its URL.
constexpr int kMaxExtensionLength = 16;

// Progress reports are throttled to at most one per this many milliseconds.
constexpr qint64 kReportIntervalMs = 51;

const char* const kNoPackageInfo = "Failed to get package info!";
const char* const kOpenFailed = "Failed to open package file";
const char* const kDownloadFailed = "Download error and failed to get package";
const char* const kVerifyFailed = "Firmware verify failed";
const char* const kUgsysFailed = "Generate ugsys failed";
const char* const kUpToDate = "Local package is up to update";
const char* const kDone = "Download successfully";

// The parts of the file name, in order.
constexpr std::array<const char*, 5> kNameKeys = {"product", "branch", "platform", "version",
                                                  "status"};
// The keys of the query body that are copied from the description of the wanted package.
constexpr std::array<const char*, 6> kQueryKeys = {"product", "branch",  "platform",
                                                   "status",  "version", "seqid"};

QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// The package's own description of its size: a JSON number, else 0.
qint32 announcedSize(const QJsonObject& package)
{
    return package.value(QStringLiteral("pkgsize")).toInt(0);
}

// Whether the file at `path` has the description's MD5. Reading it is a wait of the pass like
// any other: the owner's quit() ends it, and then it does not match.
bool md5Matches(const QString& path, const QJsonObject& package)
{
    const QString wanted = text(package, "md5").toLower();
    const std::optional<bool> matches =
        StoppableWork::run([&path, &wanted](const std::atomic<bool>& stop) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            const QByteArray digest = FileMd5::hex(file, &stop);
            return !digest.isEmpty() && QString::fromLatin1(digest) == wanted;
        });
    return matches.value_or(false);
}

// The cloud answer names the download; only plain HTTP to a host is fetched, never a local
// socket, file or other scheme.
bool isHttpUrl(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("http") && !url.host().isEmpty();
}

}  // namespace

PkgDownloader::PkgDownloader() = default;

PkgDownloader::~PkgDownloader()
{
    if (isRunning()) {
        quit();
        wait();
    }
}

bool PkgDownloader::isInstaller() const
{
    return pkgQueryInfo.value(QStringLiteral("pkg_type")).toInt() == 0;
}

QString PkgDownloader::getPkgName() const
{
    QStringList parts;
    for (const char* key : kNameKeys)
        parts << PackageNaming::safeComponent(text(pkgLatestInfo, key));
    return parts.join(QLatin1Char('_'))
           + (isInstaller() ? installerExtension() : QStringLiteral(".bin"));
}

// An installer keeps the kind its URL's file name gives it (".deb", ".AppImage", ...), letters
// and digits only; none when that name has none.
QString PkgDownloader::installerExtension() const
{
    const QString fileName = QUrl(text(pkgLatestInfo, "url"), QUrl::TolerantMode).fileName();
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString extension = fileName.mid(dot + 1, kMaxExtensionLength);
    const bool plain = !extension.isEmpty()
                       && std::all_of(extension.begin(), extension.end(), [](QChar c) {
                              return c.unicode() < 0x80 && c.isLetterOrNumber();
                          });
    return plain ? QLatin1Char('.') + extension : QString();
}

QString PkgDownloader::getPkgVer(QJsonObject query)
{
    pkgQueryInfo = std::move(query);
    if (!queryLatestFwInfo())
        return QString();
    const QString version = text(pkgLatestInfo, "version");
    pkgLatestInfo = QJsonObject();
    pkgQueryInfo = QJsonObject();
    return version;
}

QJsonObject PkgDownloader::queryBody() const
{
    QJsonObject body;
    for (const char* key : kQueryKeys)
        body.insert(QLatin1String(key), text(pkgQueryInfo, key));
    body.insert(QStringLiteral("latest"), QStringLiteral("true"));
    if (pkgQueryInfo.value(QStringLiteral("pkg_type")).toInt() == 1)
        body.insert(QStringLiteral("pc_version"), GlobalParams::getPcSoftwareVer());
    body.insert(QStringLiteral("device_info"), QStringLiteral(""));
    return body;
}

bool PkgDownloader::queryLatestFwInfo()
{
    qDebug() << "Thread =" << QThread::currentThread();
    const QString url = GlobalParams::get().fw_query_url;
    if (url.isEmpty()) {
        qCritical() << "Cloud server url is not provided in config file";
        return false;
    }
    CloudExchange::Options options;
    options.connectingWarning = "Connecting timeout";
    options.refusalLevel = QtDebugMsg;
    options.guardMs = CloudTimings::downloadSilenceMs();
    options.guardMeasuresSilence = true;
    options.verbose = true;
    CloudExchange exchange(QUrl(url, QUrl::TolerantMode), options);
    QJsonObject body = queryBody();
    if (exchange.post(body) != CloudExchange::Accepted)
        return false;
    if (!PackageOffer::check(exchange.reply(), pkgQueryInfo, &pkgLatestInfo))
        return false;
    // Both become part of a file name.
    if (text(pkgLatestInfo, "version").contains(QLatin1Char('/'))
        || text(pkgLatestInfo, "status").contains(QLatin1Char('/'))) {
        qCritical() << "Firmware info error";
        return false;
    }
    return true;
}

void PkgDownloader::run()
{
    qDebug() << "Thread =" << QThread::currentThread();
    if (!queryLatestFwInfo()) {
        emit notifyInfo(Error, 0, QLatin1String(kNoPackageInfo));
        return;
    }
    qDebug() << "queryLatestFwInfo successfully";
    const QString name = getPkgName();
    emit notifyInfo(Start, announcedSize(pkgLatestInfo), name);

    const QString path = pkgSaveDir + name;
    if (QFile::exists(path)) {
        bool failed = false;
        if (localCopyIsCurrent(path, &failed)) {
            emit notifyInfo(UpToDate, 0, QLatin1String(kUpToDate));
            return;
        }
        if (failed) {
            emit notifyInfo(Error, 0, QLatin1String(kOpenFailed));
            return;
        }
    }
    if (!downloadFirmware()) {
        emit notifyInfo(Error, 0, QLatin1String(kDownloadFailed));
        return;
    }
    qDebug() << "downloadFirmware successfully";
    if (isInstaller()) {
        const bool published = PackageStaging(pkgSaveDir).publish({name});
        PackageStaging(pkgSaveDir).discard({name});
        emit notifyInfo(published ? Finished : Error, 0,
                        QLatin1String(published ? kDone : kDownloadFailed));
        return;
    }
    finishFirmware(name);
}

// A copy whose MD5 differs (an older build under the same name) stays where it is until the
// download has arrived whole and passed its checks and takes its place in one step: a failed
// download leaves it as it was.
bool PkgDownloader::localCopyIsCurrent(const QString& path, bool* failed)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical().noquote() << "Open file failed:" << path;
        *failed = true;
        return false;
    }
    file.close();
    return md5Matches(path, pkgLatestInfo);
}

// Verifies the staged firmware package and derives its reduced package beside it; only when
// both succeed do the two move into the save directory, the reduced one first. Both read the
// whole package: they run as work that the owner's quit() stops like any other wait of the
// pass, the verification within one piece of reading.
void PkgDownloader::finishFirmware(const QString& name)
{
    const PackageStaging staging(pkgSaveDir);
    const QString staged = staging.stagedPath(name);
    const QStringList names{QLatin1String(PackageNaming::kUgsysPrefix) + name, name};
    // Written by the work's thread, read here once it has ended.
    const char* failure = nullptr;
    const std::optional<bool> checked = StoppableWork::run([&](const std::atomic<bool>& stop) {
        FirmwarePackage package(staged, FirmwarePackage::PkgTypeFull);
        package.setCancelFlag(&stop);
        if (!package.verifyFirmware()) {
            qDebug().noquote() << "Local package is invalid: " + staged;
            failure = kVerifyFailed;
        } else if (!package.generateUgsysFwPackage()) {
            qDebug().noquote() << "Generate ugsys package failed:" << staged;
            failure = kUgsysFailed;
        }
        return failure == nullptr;
    });
    if (!checked && !failure)  // stopped
        failure = kVerifyFailed;
    if (!failure && !staging.publish(names))
        failure = kDownloadFailed;
    staging.discard(names);
    if (failure)
        emit notifyInfo(Error, 0, QLatin1String(failure));
    else
        emit notifyInfo(Finished, 0, QLatin1String(kDone));
}

struct PkgDownloader::Received
{
    bool ended = false;     // the response's end came
    bool refused = false;   // the file would not take it: nothing after that counts
    bool complete = false;  // the parser saw the whole body
    qhttp::TStatusCode status = qhttp::TStatusCode(0);
};

// The checks read the whole file, in an event loop of their own (StoppableWork): they run once
// the exchange is over and its client is gone. Run from the response's end, that loop would
// turn inside the socket's readyRead, where the server's close releases the socket and its
// deleteLater frees it under the signal still being emitted.
bool PkgDownloader::downloadFirmware()
{
    const QUrl url(text(pkgLatestInfo, "url"), QUrl::TolerantMode);
    if (!isHttpUrl(url)) {
        qCritical().noquote() << "Package url refused:" << url.toString();
        return false;
    }
    const QString name = getPkgName();
    const PackageStaging staging(pkgSaveDir);
    if (!staging.prepare())
        return false;
    QFile file(staging.stagedPath(name));
    const Received received = receive(url, file);
    const bool success = checkReceived(file, received);
    file.close();
    if (!success)
        staging.discard({name});
    return success;
}

// One GET into `file`, until the response ends, the download is refused or stopped, or the
// server goes silent. The handlers only record and write: nothing in them waits.
PkgDownloader::Received PkgDownloader::receive(const QUrl& url, QFile& file)
{
    Received received;
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    guard.setInterval(CloudTimings::downloadSilenceMs());
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    reportTimer.start();
    unreportedBytes = 0;
    const auto refuse = [&] {
        received.refused = true;
        loop.quit();
    };
    // Declared after everything its handlers touch, so that it goes first.
    QHttpClient client;

    const auto onResponse = [&](QHttpResponse* response) {
        qDebug().noquote() << "Http resp status  =" << response->statusString();
        qDebug().noquote() << "Http resp version =" << response->httpVersion();
        qDebug() << "File length ="
                 << response->headers().value(QByteArrayLiteral("content-length")).toInt();
        guard.start();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qCritical() << "Open file failed";
            refuse();
            return;
        }
        qDebug().noquote() << "File path =" << file.fileName();
        QObject::connect(response, &QHttpResponse::data, &loop, [&](const QByteArray& chunk) {
            guard.start();
            if (!received.refused && !receiveChunk(file, chunk))
                refuse();
        });
        QObject::connect(response, &QHttpResponse::end, &loop, [&, response] {
            guard.stop();
            if (unreportedBytes > 0)
                reportProgress();
            received.ended = true;
            received.complete = response->isSuccessful();
            received.status = response->status();
            loop.quit();
        });
    };
    if (!client.request(qhttp::kHttpGet, url, nullptr, onResponse)) {
        qCritical() << "Start http client request failed";
        return received;
    }
    client.setConnectingTimeOut(quint32(CloudTimings::connectingTimeoutMs()));
    QObject::connect(&client, &QHttpClient::connectingTimeOut, &client, [&] {
        qWarning() << "Connecting timeout";
        loop.quit();
    });
    guard.start();
    loop.exec();
    return received;
}

// Writes one piece of the body; false when the download must stop: the body outgrows the
// announced size (it could never pass the size check, and must not fill the disk) or the
// file cannot take it.
bool PkgDownloader::receiveChunk(QFile& file, const QByteArray& chunk)
{
    if (file.pos() + chunk.size() > announcedSize(pkgLatestInfo)) {
        qCritical() << "Package larger than announced:" << announcedSize(pkgLatestInfo);
        return false;
    }
    if (file.write(chunk) != chunk.size()) {
        qCritical().noquote() << "Write file failed:" << file.fileName() << file.errorString();
        return false;
    }
    unreportedBytes += chunk.size();
    if (reportTimer.elapsed() >= kReportIntervalMs)
        reportProgress();
    return true;
}

void PkgDownloader::reportProgress()
{
    emit notifyInfo(Progress, unreportedBytes, QString());
    unreportedBytes = 0;
    reportTimer.restart();
}

bool PkgDownloader::checkReceived(QFile& file, const Received& received)
{
    qDebug() << "File size received =" << file.size();
    if (!received.ended || received.refused || !file.isOpen()
        || file.size() != announcedSize(pkgLatestInfo))
        return false;
    const bool flushed = file.flush();
    file.close();
    if (!flushed || received.status != qhttp::kStatusOk)
        return false;
    // A body delimited by the connection's end is complete only if the parser says so.
    if (!received.complete) {
        qCritical() << "Download cut short";
        return false;
    }
    if (!md5Matches(file.fileName(), pkgLatestInfo)) {
        qCritical() << "File md5 check error";
        return false;
    }
    return true;
}

}  // namespace vexa::pc

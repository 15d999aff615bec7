#include "uvc/upgrade/OldCameraUpdate.h"

#include "uvc/device/UvcDevice.h"
#include "uvc/upgrade/ShellCommandFrames.h"
#include "uvc/upgrade/UpgradeCamera.h"
#include "uvc/upgrade/UpgradeCommands.h"
#include "uvc/upgrade/UpgradeSession.h"
#include "uvc/upgrade/UpgraderUpload.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <iterator>
#include <limits>

namespace vexa::pc {

namespace {

constexpr int kCommandPauseMs = 100;
constexpr int kChunkPauseMs = 20;
constexpr int kChunksPerStep = 100;
constexpr int kStepPauseMs = 500;
constexpr int kJoinWaitMs = 2500;
constexpr int kJoinSteps = 4;
constexpr int kJoinStepMs = 3750;  // 15 s in all for the camera's join script
constexpr int kStartCommandPauseMs = 1000;
constexpr int kAfterHelperReopenMs = 4500;
constexpr int kHelperChecks = 3;
constexpr int kHelperRetryMs = 2000;
constexpr int kAfterFormatMs = 3000;
constexpr int kAfterWriteMs = 2000;
constexpr int kFailurePauseMs = 1000;
constexpr int kChunkPrefix = 7;  // "/log/r "

const char* const kMakeScript[] = {
    "echo \"echo -n \\$1 > /log/\\$2\" > /log/r",
    "chmod +x /log/r",
};
// The two commands that carry a value, each in two spellings: as the camera's scripts have
// always been sent, and the same without the blanks around the redirection, for values too
// long for the first. The shell reads both alike.
const char* const kSeqForms[] = {
    "echo -n \"for i in \\$(seq %1); do \" > /log/m1",
    "echo -n \"for i in \\$(seq %1); do \">/log/m1",
};
const char* const kTargetForms[] = {
    "echo -n \" >> %1; done; done\" > /log/m4",
    "echo -n \" >> %1; done; done\">/log/m4",
};
const char* const kStartHelper[] = {
    "cd /log&&mv tf tfx.lzma&&lzma -d tfx.lzma",
    "cd /log&&mv tfx tfu&&chmod +x tfu&",
    "cd /log&&mv tfu t&&sleep 2&& ./t&",
};

QString& helperPathOverride()
{
    static QString path;
    return path;
}

// The first spelling of the command that fits a frame; empty when none does.
QByteArray fitting(const char* const (&forms)[2], const QString& value)
{
    for (const char* form : forms) {
        const QByteArray command = QString::fromLatin1(form).arg(value).toUtf8();
        if (command.size() <= ShellCommandFrames::kMaxText)
            return command;
    }
    return {};
}

}  // namespace

OldCameraUpdate::OldCameraUpdate(UpgradeSession& session, UpgradeCamera& camera)
    : m_session(session)
    , m_camera(camera)
{
}

QString OldCameraUpdate::helperPath()
{
    if (!helperPathOverride().isEmpty())
        return helperPathOverride();
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../ugpatch/vxtfu.lzma"));
}

void OldCameraUpdate::setHelperPath(const QString& path)
{
    helperPathOverride() = path;
}

OldCameraUpdate::HelperCheck OldCameraUpdate::checkHelper()
{
    const QString path = helperPath();
    const QFileInfo helper(path);
    if (!helper.isFile() || !helper.isReadable()) {
        qCritical().noquote() << "Upgrade helper program missing:" << path
                              << "(it comes from the camera maker, see the README)";
        return HelperCheck::Missing;
    }
    const int count = chunkCount(helper.size());
    if (count < 0 || joinCommands(count, QLatin1String(kHelperRemote)).isEmpty()) {
        qCritical().noquote() << "Upgrade helper program too large to send through shell commands:"
                              << path << helper.size() << "bytes";
        return HelperCheck::TooLarge;
    }
    return HelperCheck::Ready;
}

int OldCameraUpdate::chunkBytes(int n)
{
    const int suffix = 1 + QByteArray::number(n).size();  // " n"
    return (ShellCommandFrames::kMaxText - kChunkPrefix - suffix) / 2;
}

int OldCameraUpdate::chunkCount(qint64 size)
{
    int n = 0;
    for (qint64 sent = 0; sent < size; sent += chunkBytes(n)) {
        if (n == std::numeric_limits<int>::max())
            return -1;
        ++n;
    }
    return n;
}

QByteArray OldCameraUpdate::chunkCommand(const QByteArray& bytes, int n)
{
    return QByteArrayLiteral("/log/r ") + bytes.toHex() + ' ' + QByteArray::number(n);
}

QList<QByteArray> OldCameraUpdate::joinCommands(int count, const QString& remotePath)
{
    const QByteArray seq = fitting(kSeqForms, QString::number(count));
    const QByteArray target = fitting(kTargetForms, remotePath);
    if (seq.isEmpty() || target.isEmpty())
        return {};
    return {
        seq,
        QByteArrayLiteral("echo -n \"cat \\$i | while read -n 2 \" > /log/m2"),
        QByteArrayLiteral("echo -n \"j; do echo -en \\\"\\\\x\\$j\\\"\" > /log/m3"),
        target,
        QByteArrayLiteral("cd /log&&mv m1 m&&cat m2>>m&&cat m3>>m"),
        QByteArrayLiteral("cd /log&&mv m n&&cat m4>>n&&rm m*&&/bin/sh n&"),
    };
}

bool OldCameraUpdate::shell(const QByteArray& text)
{
    const auto frame = ShellCommandFrames::shellCommand(text);
    if (!frame) {
        qCritical() << "Shell command does not fit a frame, not sent:" << text;
        return false;
    }
    UvcDevice* device = m_camera.cur();
    if (device == nullptr || !ShellCommandFrames::send(*device, *frame))
        return false;
    qInfo() << text;
    return true;
}

bool OldCameraUpdate::step(int nominalMs)
{
    if (!m_session.pause(nominalMs))
        return false;
    m_session.raiseProgress();
    m_session.logProgress();
    return true;
}

bool OldCameraUpdate::fileUploadSyscallV0(const QString& localPath, const QString& remotePath)
{
    QFile file(localPath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        qCritical() << "open file failed" << localPath << file.errorString();
        return false;
    }
    const QByteArray data = file.readAll();
    file.close();
    qInfo() << "send file len =" << data.size();
    for (const char* command : kMakeScript) {
        if (!shell(command) || !m_session.pause(kCommandPauseMs))
            return false;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    qInfo() << "Start to upload file:" << localPath;
    int offset = 0;
    int n = 0;
    while (offset < data.size()) {
        ++n;
        const QByteArray bytes = data.mid(offset, chunkBytes(n));
        if (!m_session.pause(kChunkPauseMs) || !shell(chunkCommand(bytes, n)))
            return false;
        offset += bytes.size();
        if (n % kChunksPerStep == 0) {
            m_session.raiseProgress();
            qInfo() << "send len =" << offset;
            if (!m_session.pause(kStepPauseMs))
                return false;
        }
    }
    qInfo() << "send finished";
    qInfo() << "send len =" << offset;
    qInfo() << "Upload end, time spent:" << elapsed.elapsed();
    if (!step(kJoinWaitMs) || !step(kJoinWaitMs))
        return false;
    qInfo() << "Start to trans join shell and join all seq string";
    if (transFileJoinSeqString(n, remotePath) != 0) {
        qCritical() << "trans join shell and join all seq string failed";
        return false;
    }
    return true;
}

int OldCameraUpdate::transFileJoinSeqString(int count, const QString& remotePath)
{
    const QList<QByteArray> commands = joinCommands(count, remotePath);
    if (commands.isEmpty()) {
        qCritical() << "Join commands do not fit a frame for" << count << "chunks";
        return -1;
    }
    for (int i = 0; i < commands.size(); ++i) {
        if (!shell(commands[i]))
            return -1;
        if (i + 1 < commands.size() && !m_session.pause(kCommandPauseMs))
            return -1;
    }
    return 0;
}

bool OldCameraUpdate::uploadHelper()
{
    const QString helper = helperPath();
    if (!fileUploadSyscallV0(helper, QStringLiteral("/log/tf"))) {
        qCritical() << "fileUploadSyscallV0" << helper << "failed";
        return false;
    }
    qInfo() << "fileUploadSyscallV0 done";
    m_session.logProgress();
    for (int i = 0; i < kJoinSteps; ++i) {
        if (!step(kJoinStepMs))
            return false;
    }
    return true;
}

bool OldCameraUpdate::startHelper()
{
    const int count = int(std::size(kStartHelper));
    for (int i = 0; i < count; ++i) {
        if (!shell(kStartHelper[i])) {
            m_session.pause(kFailurePauseMs);
            return false;
        }
        if (i + 1 < count && !m_session.pause(kStartCommandPauseMs))
            return false;
    }
    m_session.raiseProgress();
    m_session.logProgress();
    return true;
}

bool OldCameraUpdate::awaitHelper()
{
    if (!m_camera.reopenWithDelay(4, 1)) {
        qCritical() << "reopenWithDelay failed";
        return false;
    }
    if (!m_session.pause(kAfterHelperReopenMs))
        return false;
    UpgradeCommands commands(m_camera);
    for (int check = 1;; ++check) {
        if (commands.readMagic() == UpgradeCommands::Magic::Helper)
            return true;
        if (check == kHelperChecks) {
            qCritical() << "run tfu failed, will quit";
            return false;
        }
        qCritical() << "run tfu failed, will try again";
        if (!m_session.pause(kHelperRetryMs))
            return false;
    }
}

bool OldCameraUpdate::installImage(const QString& ugfsPath)
{
    m_session.raiseProgress();
    m_session.logProgress();
    if (!UpgraderUpload(m_session, m_camera)
             .run(ugfsPath, QString::fromLatin1(UpgradeCommands::kRemoteUgfs), false, 0)) {
        qCritical() << "fileUploadUvcTrans failed" << ugfsPath;
        return false;
    }
    UpgradeCommands commands(m_camera);
    if (!commands.send(UpgradeCommands::ubiRecord(UpgradeCommands::FormatUbi))) {
        qCritical() << "ubi format failed";
        return false;
    }
    qInfo() << "format updater.ubi successfully";
    if (!step(kAfterFormatMs))
        return false;
    if (!commands.send(UpgradeCommands::ubiRecord(UpgradeCommands::WriteUbi))) {
        qCritical() << "ubi format failed";
        return false;
    }
    return step(kAfterWriteMs);
}

bool OldCameraUpdate::updateUgSysForOldDev(const QString& ugfsPath)
{
    QElapsedTimer elapsed;
    elapsed.start();
    qInfo() << "platform type:" << m_camera.orig().devInfo().value(QStringLiteral("platform"))
            << ugfsPath;
    if (!uploadHelper() || !startHelper() || !awaitHelper() || !installImage(ugfsPath))
        return false;
    if (!m_camera.reopenWithDelay(16, 4)) {
        qCritical() << "reopenWithDelay failed";
        return false;
    }
    if (UpgradeCommands(m_camera).readMagic() != UpgradeCommands::Magic::UpgradeProgram) {
        qCritical() << "run upgrade tfu failed";
        m_session.pause(kFailurePauseMs);
        return false;
    }
    qInfo() << "enter upgrade take" << elapsed.elapsed() << "ms";
    return true;
}

}  // namespace vexa::pc

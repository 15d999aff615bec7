#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vexa::pc {

class UpgradeCamera;
class UpgradeSession;

// The upgrade system of a camera too old to have a usable upgrade program, installed while
// the camera still runs its main system: a small helper program is pushed to the camera through
// shell-command frames (as hexadecimal text in numbered chunk files that a camera-side script
// joins), started, and then takes the upgrade system's file system image over the upgrade
// selectors and writes it to the camera's updater volume. Runs on the job's worker.
class OldCameraUpdate
{
public:
    static constexpr const char* kHelperRemote = "/log/tf";

    // Whether the helper program can be sent.
    enum class HelperCheck { Ready, Missing, TooLarge };

    OldCameraUpdate(UpgradeSession& session, UpgradeCamera& camera);

    // The helper program "vxtfu.lzma" in the folder "ugpatch" beside the executable's folder.
    // It comes from the camera maker and is not part of this project.
    static QString helperPath();
    // Tests only: the helper is looked up at `path` instead (empty: the usual place again).
    static void setHelperPath(const QString& path);
    // Before the camera is touched: the helper is there and every shell command that sends
    // it fits a frame. Logs critical what is wrong.
    static HelperCheck checkHelper();

    // Installs the upgrade system whose file system image is at ugfsPath; afterwards the camera
    // runs its new upgrade program and the job's camera object is a reopened one.
    bool updateUgSysForOldDev(const QString& ugfsPath);
    // Uploads a file through shell commands, 18 (later 17) bytes a command.
    bool fileUploadSyscallV0(const QString& localPath, const QString& remotePath);
    // The six commands that build and start the script joining `count` chunks into remotePath;
    // 0 or -1.
    int transFileJoinSeqString(int count, const QString& remotePath);

    // Bytes carried by chunk `n` (from 1) so that its command stays within 46 characters.
    static int chunkBytes(int n);
    // The number of chunks a file of `size` bytes is sent in.
    static int chunkCount(qint64 size);
    // "/log/r <hex pairs> n".
    static QByteArray chunkCommand(const QByteArray& bytes, int n);
    // The six commands, each within 46 characters; empty when `count` or `remotePath` is too
    // long for that.
    static QList<QByteArray> joinCommands(int count, const QString& remotePath);

private:
    bool shell(const QByteArray& text);
    bool uploadHelper();
    bool startHelper();
    bool awaitHelper();
    bool installImage(const QString& ugfsPath);
    bool step(int nominalMs);

    UpgradeSession& m_session;
    UpgradeCamera& m_camera;
};

}  // namespace vexa::pc

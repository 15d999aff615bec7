#pragma once

#include "uvc/transfer/FileTransferRecords.h"
#include "uvc/transfer/TransferLink.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace vexa::pc {

class DeviceChannel;

// One upload of a local file to the camera's main system on extension-unit selector 3: the
// control and file records, the data packets of 51 bytes with their own sequence numbers and
// CRC-16, the camera's state read every 1000 packets, and the check phase that waits for the
// camera to report the file complete and resends a packet it is missing.
class FileUploadJob
{
public:
    FileUploadJob(DeviceChannel& channel, std::function<void(int)> progress,
                  std::function<bool()> stopRequested);

    // True when the camera reported the file complete. Progress goes out as 10, 20, ... 90
    // and 100 at the end, or -3 when the upload cannot start.
    bool run(const QString& localPath, const QString& remotePath);

private:
    using Record = FileTransferRecords::Record;
    using UploadStatus = FileTransferRecords::UploadStatus;

    bool load(const QString& localPath);
    bool start(const QString& localPath, const QString& remotePath);
    bool sendAll();
    bool checkState();
    bool confirm(const QString& localPath);
    bool finish(const QString& localPath);
    bool readState(UploadStatus& status);
    bool sendPacket(uint32_t seq);
    void reportProgress();
    bool cannotStart(const char* reason, const QString& detail);

    TransferLink m_link;
    std::function<void(int)> m_progress;
    QByteArray m_data;
    uint32_t m_seq = 1;        // next packet to send
    qint64 m_offset = 0;       // file bytes sent
    int m_reported = 0;        // last progress reported
    UploadStatus m_lastState;  // the last state read in the data phase
};

}  // namespace vexa::pc

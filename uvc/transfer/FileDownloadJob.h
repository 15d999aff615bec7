#pragma once

#include "uvc/transfer/FileTransferRecords.h"
#include "uvc/transfer/TransferLink.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vexa::pc {

class DeviceChannel;

// One download of a file from the camera's main system on extension-unit selector 4: the
// control and request records, the information record with the image's size and CRC-32, and
// the data packets of at most 51 bytes, each checked by type, length, CRC-16 and sequence
// number. The file is written under a temporary name and renamed into place only when it is
// complete, so a failed download leaves the old local file as it was.
class FileDownloadJob
{
public:
    enum Result : int {
        Same = 1,  // the camera's image equals the local file; nothing transferred
        Saved = 0,
        Missing = -1,  // the image is missing or not ready
        Failed = -2,
    };

    FileDownloadJob(DeviceChannel& channel, std::function<bool()> stopRequested);

    int run(const QString& localPath, const QString& remotePath, bool compare);

private:
    using Record = FileTransferRecords::Record;

    int receive(uint32_t size, const QString& localPath);
    bool takePacket(const Record& rec, uint32_t size, int& result);
    int save(const QString& localPath);
    // Writes the control record, which ends the transfer on the camera, and passes `result`.
    int finish(int result);

    static std::optional<uint32_t> localChecksum(const QString& localPath);

    TransferLink m_link;
    QByteArray m_received;
    uint32_t m_expected = 1;
};

}  // namespace vexa::pc

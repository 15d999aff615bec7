#pragma once

#include <QMutex>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace vexa::pc {

class DeviceChannel;

// The camera object's own file transfers in the camera's main system (uploads on
// extension-unit selector 3, downloads on selector 4) and the word of pending transfers the
// device thread serves, one per pass. The transfers are offered for the camera's three mask
// images. A command group of UvcDevice.
class FileTransfer
{
public:
    // Bits of pendingTransfers(): what is to be moved for which mask image.
    enum ImageTransType : uint32_t {
        CompareMask0 = 1,  // comparison download into maskCompareFile(0)
        CompareMask1 = 2,
        CompareMask2 = 4,
        DownloadMask0 = 8,  // full download into maskFile(0)
        DownloadMask1 = 16,
        DownloadMask2 = 32,
        UploadMask0 = 64,  // upload of maskFile(0)
        UploadMask1 = 128,
        UploadMask2 = 256,
    };
    static constexpr int kMaskCount = 3;

    // What the transfers report to the camera object: upload progress, the end of an
    // asynchronous download, and whether the camera object is closing (transfers then stop).
    struct Events
    {
        std::function<void(int result)> uploadProgress;
        std::function<void(uint fileType, int result)> downloadDone;
        std::function<bool()> stopRequested;
    };

    FileTransfer(DeviceChannel& channel, Events events);

    // True when the camera reported the file complete.
    bool fileUploadByUvc(const QString& localPath, const QString& remotePath);
    // 1 the camera's image equals the local file (nothing transferred), 0 downloaded and saved,
    // -1 the image is missing or not ready, -2 any failure. A failure leaves the local file as
    // it was.
    int fileDownloadByUvc(const QString& localPath, const QString& remotePath, bool compare);

    // Sets a download bit (1 to 32) or an upload bit (64 to 256) for the device thread; false
    // for any other value. Any thread.
    bool startFileDownloadAsync(ImageTransType type);
    bool startFileUploadAsync(ImageTransType type);

    uint32_t pendingTransfers() const { return m_pendingTransfers.load(); }
    int transferRetries() const { return m_transferRetries.load(); }

    // The local files of the asynchronous transfers. Any thread.
    QString maskCompareFile(int index) const;
    QString maskFile(int index) const;
    void setMaskCompareFile(int index, const QString& path);
    void setMaskFile(int index, const QString& path);

protected:
    // Device thread: serves the lowest pending bit, if any.
    void servePendingTransfer();

private:
    bool setPendingBit(ImageTransType type, uint32_t allowed);
    void serveCompare(uint32_t bit, const QString& localPath, const QString& remote);
    void clearPendingBit(uint32_t bit);

    DeviceChannel& m_channel;
    const Events m_events;
    std::atomic<uint32_t> m_pendingTransfers{0};
    std::atomic<int> m_transferRetries{0};

    mutable QMutex m_filesMutex;
    QString m_maskCompareFiles[kMaskCount];
    QString m_maskFiles[kMaskCount];
};

}  // namespace vexa::pc

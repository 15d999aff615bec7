#pragma once

#include "uvc/transfer/FileTransferRecords.h"

#include <QElapsedTimer>

#include <functional>

namespace vexa::pc {

class DeviceChannel;

// What one main-system file transfer moves its 60-byte records through: one extension-unit
// selector of the camera, a monotonic clock started with the transfer, the count of failed
// transfers, and the question whether the camera object is closing.
class TransferLink
{
public:
    using Record = FileTransferRecords::Record;
    // The seventh failed transfer ends a transfer.
    static constexpr int kMaxErrors = 7;

    TransferLink(DeviceChannel& channel, int selector, std::function<bool()> stopRequested);

    bool write(const Record& rec);
    // `rec` is zeroed first, so a failed read never leaves stale bytes behind.
    bool read(Record& rec);

    // Counts one failed transfer; true (and logged) when that was one too many.
    bool countError();
    void resetErrors() { m_errors = 0; }

    // True, and logged, when the transfer must end: the camera object is closing, or more than
    // `limitMs` passed since the start (`timeoutText` names the time-out in the log).
    bool mustStop(int limitMs, const char* timeoutText) const;

    void pause(int ms) const;
    qint64 clockMs() const { return m_clock.msecsSinceReference(); }
    qint64 elapsedSeconds() const { return m_clock.elapsed() / 1000; }

private:
    DeviceChannel& m_channel;
    const int m_selector;
    const std::function<bool()> m_stopRequested;
    QElapsedTimer m_clock;
    int m_errors = 0;
};

}  // namespace vexa::pc

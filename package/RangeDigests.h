#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QFile;

namespace vexa::pc {

// MD5 digests and CRC-32 checksums of byte ranges of one open file, all computed in one run.
// Ranges may overlap (a package digest over every module, a checksum per module, a digest
// over the camera package inside one of them and one per camera module): the digests are
// shared out to threads that run side by side, each reading the bytes of its own ranges once
// and feeding every one of its digests that holds them. A run then takes about as long as
// the largest digest alone. Each byte costs one step per range that holds it: the caller keeps
// those few (a package's modules lie at their own offsets), and the run stays linear in the
// bytes read however many ranges there are.
//
// Used by one thread at a time: add the ranges, run() once, then read the results.
class RangeDigests
{
public:
    enum class Kind { Md5, Crc32 };
    using Handle = int;

    // The file is read in pieces of this many bytes; tests pass smaller ones.
    static constexpr qint64 kDefaultPiece = 64 * 1024;

    explicit RangeDigests(qint64 piece = kDefaultPiece);
    ~RangeDigests();
    RangeDigests(const RangeDigests&) = delete;
    RangeDigests& operator=(const RangeDigests&) = delete;

    // Asks for the digest of length bytes from offset (both at least 0).
    Handle add(Kind kind, qint64 offset, qint64 length);

    // Reads the ranges from file, which is open for reading; its position does not move. A
    // range that the file cannot deliver whole (a short file, a read error) gets no result,
    // and that is logged. When `cancelled` is given and turns true, every thread stops after
    // the piece it is reading and the ranges not finished by then get no result.
    void run(QFile* file, const std::atomic<bool>* cancelled = nullptr);
    // The last run() was cancelled before it had read everything.
    bool wasCancelled() const { return m_cancelled; }

    // The 16 bytes of an Md5 range's digest; empty when its bytes could not all be read.
    QByteArray md5(Handle handle) const;
    // The CRC-32 of a Crc32 range (0 for an empty range); *ok false, and 0, when its bytes
    // could not all be read.
    quint32 crc32(Handle handle, bool* ok) const;

    // Starts a thread that runs `work`, or throws std::system_error when it cannot; a share
    // whose thread cannot start is read on the calling thread instead.
    using WorkerStarter = std::function<std::thread(std::function<void()> work)>;
    // Tests only: a starter of their own; an empty function restores the real one.
    static void setWorkerStarter(WorkerStarter starter);

private:
    struct Range;
    using Share = std::vector<int>;  // ranges fed by one thread, by their start

    // The ranges of a share that the reading has reached and not yet passed.
    struct Window
    {
        size_t next = 0;  // the first range of the share not reached yet
        std::vector<int> open;
    };

    std::vector<Share> tracks() const;
    std::vector<Share> shareOut(const std::vector<Share>& tracks) const;
    bool readShares(int descriptor, const std::vector<Share>& shares);
    bool readShare(int descriptor, const Share& share);
    void feed(const Share& share, Window& window, qint64 at, const uchar* data, qint64 length);
    void finish();

    qint64 m_piece;
    std::vector<std::unique_ptr<Range>> m_ranges;
    const std::atomic<bool>* m_cancel = nullptr;  // during run()
    bool m_cancelled = false;
};

}  // namespace vexa::pc

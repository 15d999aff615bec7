#include "package/RangeDigests.h"

#include "comm/Util.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

#include <unistd.h>

namespace vexa::pc {

namespace {

// A package needs at most three digests of one byte (its own, the camera package's and the
// camera module's) besides its module's checksum; more threads than this buy nothing.
constexpr int kMaxWorkers = 8;
// What an MD5 costs per byte, counted in CRC-32s.
constexpr qint64 kMd5Cost = 8;

// Reads up to length bytes at offset without moving the file's position, so that threads can
// share the descriptor; how many arrived (fewer at the end of the file or on an error).
qint64 readAt(int descriptor, qint64 offset, qint64 length, uchar* into)
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(descriptor, into + done, size_t(length - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

RangeDigests::WorkerStarter& testStarter()
{
    static RangeDigests::WorkerStarter starter;
    return starter;
}

std::thread startWorker(std::function<void()> work)
{
    if (testStarter())
        return testStarter()(std::move(work));
    return std::thread(std::move(work));
}

}  // namespace

struct RangeDigests::Range
{
    Kind kind = Kind::Md5;
    qint64 begin = 0;
    qint64 end = 0;
    qint64 fed = 0;
    std::unique_ptr<QCryptographicHash> md5;
    quint32 crc = Util::crc32Init();
    QByteArray digest;  // the MD5 once complete
    bool complete = false;
};

RangeDigests::RangeDigests(qint64 piece)
    : m_piece(std::max<qint64>(piece, 1))
{
}

RangeDigests::~RangeDigests() = default;

RangeDigests::Handle RangeDigests::add(Kind kind, qint64 offset, qint64 length)
{
    Q_ASSERT(offset >= 0 && length >= 0);
    auto range = std::make_unique<Range>();
    range->kind = kind;
    range->begin = offset;
    range->end = offset + length;
    if (kind == Kind::Md5)
        range->md5 = std::make_unique<QCryptographicHash>(QCryptographicHash::Md5);
    m_ranges.push_back(std::move(range));
    return Handle(m_ranges.size() - 1);
}

// The non-empty ranges grouped into tracks of ranges that do not overlap, each by start: one
// track's bytes are read once for all of its ranges.
std::vector<RangeDigests::Share> RangeDigests::tracks() const
{
    Share order;
    for (int i = 0; i < int(m_ranges.size()); ++i) {
        if (m_ranges[size_t(i)]->end > m_ranges[size_t(i)]->begin)
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return m_ranges[size_t(a)]->begin < m_ranges[size_t(b)]->begin;
    });
    std::vector<Share> result;
    for (int index : order) {
        const auto fits = std::find_if(result.begin(), result.end(), [&](const Share& track) {
            return m_ranges[size_t(track.back())]->end <= m_ranges[size_t(index)]->begin;
        });
        if (fits != result.end())
            fits->push_back(index);
        else
            result.push_back({index});
    }
    return result;
}

// The tracks shared out to threads, the heaviest first to the least loaded one: one thread
// per track that holds a digest, since a CRC-32 costs a fraction of an MD5 of the same bytes.
std::vector<RangeDigests::Share> RangeDigests::shareOut(const std::vector<Share>& tracks) const
{
    std::vector<std::pair<qint64, size_t>> weights;
    int digestTracks = 0;
    for (size_t t = 0; t < tracks.size(); ++t) {
        qint64 weight = 0;
        bool digest = false;
        for (int index : tracks[t]) {
            const Range& range = *m_ranges[size_t(index)];
            digest = digest || range.kind == Kind::Md5;
            weight += (range.end - range.begin) * (range.kind == Kind::Md5 ? kMd5Cost : 1);
        }
        digestTracks += digest ? 1 : 0;
        weights.emplace_back(weight, t);
    }
    std::sort(weights.rbegin(), weights.rend());
    const size_t threads = size_t(std::clamp(digestTracks, 1, kMaxWorkers));
    std::vector<Share> shares(std::min(threads, tracks.size()));
    std::vector<qint64> load(shares.size(), 0);
    for (const auto& [weight, t] : weights) {
        const size_t least = size_t(std::min_element(load.begin(), load.end()) - load.begin());
        load[least] += weight;
        shares[least].insert(shares[least].end(), tracks[t].begin(), tracks[t].end());
    }
    for (Share& share : shares) {
        std::stable_sort(share.begin(), share.end(), [this](int a, int b) {
            return m_ranges[size_t(a)]->begin < m_ranges[size_t(b)]->begin;
        });
    }
    return shares;
}

// Feeds one piece to the ranges of the share that hold bytes of it. Only the ranges the
// reading has reached and not passed are looked at, so a share of many small ranges costs
// each range once, not once per piece.
void RangeDigests::feed(const Share& share, Window& window, qint64 at, const uchar* data,
                        qint64 length)
{
    const qint64 pieceEnd = at + length;
    while (window.next < share.size() && m_ranges[size_t(share[window.next])]->begin < pieceEnd)
        window.open.push_back(share[window.next++]);
    for (int index : window.open) {
        Range& range = *m_ranges[size_t(index)];
        const qint64 from = std::max(range.begin, at);
        const qint64 to = std::min(range.end, pieceEnd);
        if (to <= from)
            continue;
        const uchar* bytes = data + (from - at);
        if (range.kind == Kind::Md5)
            range.md5->addData(reinterpret_cast<const char*>(bytes), int(to - from));
        else
            range.crc = Util::crc32Update(bytes, quint32(to - from), range.crc);
        range.fed += to - from;
    }
    window.open.erase(
        std::remove_if(window.open.begin(), window.open.end(),
                       [&](int index) { return m_ranges[size_t(index)]->end <= pieceEnd; }),
        window.open.end());
}

// Reads the bytes the share's ranges hold, each once, and feeds them; false when the file
// ended or failed first, or the run was cancelled.
bool RangeDigests::readShare(int descriptor, const Share& share)
{
    const auto buffer = std::make_unique<uchar[]>(size_t(m_piece));
    Window window;
    qint64 at = 0;
    for (int index : share) {
        const Range& range = *m_ranges[size_t(index)];
        for (at = std::max(at, range.begin); at < range.end;) {
            if (m_cancel && m_cancel->load(std::memory_order_relaxed))
                return false;
            const qint64 wanted = std::min(m_piece, range.end - at);
            const qint64 got = readAt(descriptor, at, wanted, buffer.get());
            feed(share, window, at, buffer.get(), got);
            at += got;
            if (got != wanted)
                return false;
        }
    }
    return true;
}

// Each share on a thread of its own, the first on the calling thread, which also takes any
// share whose thread cannot be started; false when a share could not be read whole.
bool RangeDigests::readShares(int descriptor, const std::vector<Share>& shares)
{
    std::atomic<bool> whole{true};
    auto work = [&](const Share& share) {
        if (!readShare(descriptor, share))
            whole = false;
    };
    std::vector<std::thread> helpers;
    helpers.reserve(shares.size());  // a started thread is never dropped by a reallocation
    auto startHelper = [&](const Share& share) {
        try {
            helpers.push_back(startWorker([&work, &share] { work(share); }));
            return true;
        } catch (const std::system_error& error) {
            qWarning("Package check goes on without one of its threads: %s", error.what());
            return false;
        }
    };
    std::vector<const Share*> onThisThread;
    for (size_t i = 0; i < shares.size(); ++i) {
        if (i == 0 || !startHelper(shares[i]))
            onThisThread.push_back(&shares[i]);
    }
    for (const Share* share : onThisThread)
        work(*share);
    for (std::thread& helper : helpers)
        helper.join();
    return whole;
}

void RangeDigests::run(QFile* file, const std::atomic<bool>* cancelled)
{
    m_cancel = cancelled;
    const int descriptor = file->handle();
    const bool whole = descriptor >= 0 && readShares(descriptor, shareOut(tracks()));
    m_cancelled = cancelled && cancelled->load();
    m_cancel = nullptr;
    if (m_cancelled)
        qWarning().noquote() << "Package check cancelled:" << file->fileName();
    else if (!whole)
        qWarning().noquote() << "Package file cannot be read whole for its checks:"
                             << file->fileName();
    finish();
}

void RangeDigests::finish()
{
    for (const auto& range : m_ranges) {
        range->complete = range->fed == range->end - range->begin;
        if (range->complete && range->kind == Kind::Md5)
            range->digest = range->md5->result();
        range->md5.reset();
    }
}

QByteArray RangeDigests::md5(Handle handle) const
{
    const Range& range = *m_ranges.at(size_t(handle));
    return range.complete ? range.digest : QByteArray();
}

void RangeDigests::setWorkerStarter(WorkerStarter starter)
{
    testStarter() = std::move(starter);
}

quint32 RangeDigests::crc32(Handle handle, bool* ok) const
{
    const Range& range = *m_ranges.at(size_t(handle));
    *ok = range.complete;
    return range.complete ? Util::crc32Final(range.crc) : 0;
}

}  // namespace vexa::pc

#include "package/DiffScanner.h"

#include <algorithm>
#include <limits>

namespace vexa::pc {

namespace {

// A new match must beat the previous alignment by more than this many bytes to start a record.
constexpr int64_t kMinGain = 8;
// Inside a run of one byte value in the new data (flash padding), the scan can find at every
// position a match only a little longer than the previous alignment, and step on one byte at
// a time; each of those searches compares the rest of the run, so a run of R bytes costs
// O(R^2). Yet nothing about the candidates changes from one position to the next until the
// run is about to end: positions further than kRunTail from its end are skipped once the run
// is at least kRunSkipMin long. The record boundaries that the skipped positions would have
// given are recovered by the backward extension of the match found at the end of the run.
constexpr int64_t kRunSkipMin = 128;
constexpr int64_t kRunTail = 32;
// The filter's word for the position this far ahead is fetched while the scan works here.
constexpr int64_t kFilterAhead = 8;
constexpr int64_t kControlSize = 24;
constexpr int64_t kMaxWrite = std::numeric_limits<int32_t>::max();

}  // namespace

DiffScanner::DiffScanner(const uint8_t* oldData, int64_t oldSize, const uint8_t* newData,
                         int64_t newSize, bsdiff_sink* sink)
    : m_old(oldData)
    , m_oldSize(oldSize)
    , m_new(newData)
    , m_newSize(newSize)
    , m_sink(sink)
    , m_matcher(oldData, oldSize, newData, newSize, sink->allocate, sink->release)
    , m_filter(sink->allocate, sink->release)
{
}

DiffScanner::~DiffScanner() = default;

int DiffScanner::run()
{
    if (!m_matcher.build() || !m_filter.build(m_old, m_oldSize))
        return -1;
    Match m;
    while (m.scan < m_newSize) {
        findNextMatch(m);
        if (m.len != m_oldScore || m.scan == m_newSize) {
            if (!emitRecord(m))
                return -1;
        }
    }
    return 0;
}

bool DiffScanner::matchesPrevious(int64_t newPos) const
{
    const int64_t oldPos = newPos + m_lastOffset;
    return oldPos >= 0 && oldPos < m_oldSize && m_old[oldPos] == m_new[newPos];
}

// Advances m past the previous match to the next position whose longest match is worth a
// record (or is exactly the previous alignment continued).
void DiffScanner::findNextMatch(Match& m)
{
    m_oldScore = 0;
    m.scan += m.len;
    for (m_scoreEnd = m.scan; m.scan < m_newSize; ++m.scan) {
        if (m_newSize - m.scan >= kFilterAhead + GramFilter::kGram)
            m_filter.prefetch(m_new + m.scan + kFilterAhead);
        if (!searchNeedless(m.scan) && matchWins(m))
            return;
        leaveScore(m.scan);
        m.scan = skipRun(m.scan);
    }
}

// Looks up the longest match at m.scan and scores the previous alignment over its length:
// m_oldScore counts the bytes of [m.scan, m_scoreEnd) that the previous alignment matches.
// The window an earlier position left never reaches past this match's end (a match shortened
// by its first byte is a match at the next position), so the score covers exactly its bytes.
bool DiffScanner::matchWins(Match& m)
{
    m.len = m_matcher.longestMatch(m.scan, &m.pos);
    for (m_scoreEnd = std::max(m_scoreEnd, m.scan); m_scoreEnd < m.scan + m.len; ++m_scoreEnd) {
        if (matchesPrevious(m_scoreEnd))
            ++m_oldScore;
    }
    return (m.len == m_oldScore && m.len != 0) || m.len > m_oldScore + kMinGain;
}

void DiffScanner::leaveScore(int64_t newPos)
{
    if (newPos < m_scoreEnd && matchesPrevious(newPos))
        --m_oldScore;
}

// Whether the search at newPos can be left out without changing a record. Where the previous
// alignment misses the first byte, the score stays below the match's length, so the match
// wins only by beating the score by more than kMinGain; where the filter shows that the first
// kGram bytes occur nowhere in the old data, the match is shorter than that and cannot.
bool DiffScanner::searchNeedless(int64_t newPos) const
{
    static_assert(GramFilter::kGram - 1 <= kMinGain, "a match the filter rules out could win");
    return m_newSize - newPos >= GramFilter::kGram && !matchesPrevious(newPos)
           && !m_filter.mayContain(m_new + newPos);
}

// Returns the last position to pass over (the loop's increment moves one further).
int64_t DiffScanner::skipRun(int64_t scan)
{
    const int64_t run = m_matcher.newRunLength(scan);
    if (run < kRunSkipMin)
        return scan;
    const int64_t target = scan + run - kRunTail;
    for (int64_t i = scan + 1; i < target; ++i)
        leaveScore(i);
    return target - 1;
}

// Length of the stretch after the previous match to diff against the previous alignment:
// the prefix in which more than half of the bytes match, maximising matches minus mismatches.
int64_t DiffScanner::extendForward(const Match& m) const
{
    int64_t score = 0, bestScore = 0, lenf = 0;
    for (int64_t i = 0; m_lastScan + i < m.scan && m_lastPos + i < m_oldSize;) {
        if (m_old[m_lastPos + i] == m_new[m_lastScan + i])
            ++score;
        ++i;
        if (score * 2 - i > bestScore * 2 - lenf) {
            bestScore = score;
            lenf = i;
        }
    }
    return lenf;
}

// The same backwards from the new match.
int64_t DiffScanner::extendBackward(const Match& m) const
{
    int64_t score = 0, bestScore = 0, lenb = 0;
    for (int64_t i = 1; m.scan >= m_lastScan + i && m.pos >= i; ++i) {
        if (m_old[m.pos - i] == m_new[m.scan - i])
            ++score;
        if (score * 2 - i > bestScore * 2 - lenb) {
            bestScore = score;
            lenb = i;
        }
    }
    return lenb;
}

// When both extensions claim the same new bytes, splits them where the forward alignment
// wins most over the backward one.
void DiffScanner::resolveOverlap(const Match& m, int64_t& lenf, int64_t& lenb) const
{
    const int64_t overlap = (m_lastScan + lenf) - (m.scan - lenb);
    int64_t score = 0, bestScore = 0, split = 0;
    for (int64_t i = 0; i < overlap; ++i) {
        if (m_new[m_lastScan + lenf - overlap + i] == m_old[m_lastPos + lenf - overlap + i])
            ++score;
        if (m_new[m.scan - lenb + i] == m_old[m.pos - lenb + i])
            --score;
        if (score > bestScore) {
            bestScore = score;
            split = i + 1;
        }
    }
    lenf += split - overlap;
    lenb -= split;
}

bool DiffScanner::emitRecord(const Match& m)
{
    int64_t lenf = extendForward(m);
    int64_t lenb = m.scan < m_newSize ? extendBackward(m) : 0;
    if (m_lastScan + lenf > m.scan - lenb)
        resolveOverlap(m, lenf, lenb);

    const int64_t extra = (m.scan - lenb) - (m_lastScan + lenf);
    const int64_t seek = (m.pos - lenb) - (m_lastPos + lenf);
    if (!writeRecord(lenf, extra, seek))
        return false;

    m_lastScan = m.scan - lenb;
    m_lastPos = m.pos - lenb;
    m_lastOffset = m.pos - m.scan;
    return true;
}

bool DiffScanner::writeRecord(int64_t diffLength, int64_t extraLength, int64_t seek)
{
    uint8_t control[kControlSize];
    offtout(diffLength, control);
    offtout(extraLength, control + 8);
    offtout(seek, control + 16);
    return writeBody(control, kControlSize) && writeDiff(diffLength)
           && writeBody(m_new + m_lastScan + diffLength, extraLength);
}

// The new bytes minus the old ones, from the previous match on.
bool DiffScanner::writeDiff(int64_t length)
{
    for (int64_t done = 0; done < length;) {
        const int64_t piece = std::min(length - done, kDiffPiece);
        const uint8_t* newBytes = m_new + m_lastScan + done;
        const uint8_t* oldBytes = m_old + m_lastPos + done;
        for (int64_t i = 0; i < piece; ++i)
            m_diffPiece[i] = uint8_t(newBytes[i] - oldBytes[i]);
        if (!writeBody(m_diffPiece, piece))
            return false;
        done += piece;
    }
    return true;
}

bool DiffScanner::writeBody(const uint8_t* bytes, int64_t length)
{
    while (length > 0) {
        const int64_t piece = std::min(length, kMaxWrite);
        if (m_sink->write(m_sink, bytes, piece) != 0)
            return false;
        bytes += piece;
        length -= piece;
    }
    return true;
}

}  // namespace vexa::pc

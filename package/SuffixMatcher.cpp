#include "package/SuffixMatcher.h"

#include <QtEndian>

#include <divsufsort.h>

#include <algorithm>
#include <limits>

namespace vexa::pc {

SuffixMatcher::SuffixMatcher(const uint8_t* oldData, int64_t oldSize, const uint8_t* newData,
    int64_t newSize, Allocate allocate, Release release)
    : m_old(oldData)
    , m_oldSize(oldSize)
    , m_new(newData)
    , m_newSize(newSize)
    , m_allocate(allocate)
    , m_release(release)
{
}

SuffixMatcher::~SuffixMatcher()
{
    for (void* memory : { static_cast<void*>(m_suffixes), static_cast<void*>(m_oldRuns),
             static_cast<void*>(m_newRuns), static_cast<void*>(m_buckets) }) {
        if (memory)
            m_release(memory);
    }
}

bool SuffixMatcher::build()
{
    // divsufsort indexes with 32-bit signed integers.
    constexpr int64_t kMaxSize = std::numeric_limits<int32_t>::max() - 1;
    if (m_oldSize < 0 || m_newSize < 0 || m_oldSize > kMaxSize || m_newSize > kMaxSize)
        return false;
    // One extra element each, so that empty buffers still get a valid allocation.
    m_suffixes = static_cast<int32_t*>(m_allocate(size_t(m_oldSize + 1) * sizeof(int32_t)));
    m_oldRuns = static_cast<uint16_t*>(m_allocate(size_t(m_oldSize + 1) * sizeof(uint16_t)));
    m_newRuns = static_cast<uint16_t*>(m_allocate(size_t(m_newSize + 1) * sizeof(uint16_t)));
    m_buckets = static_cast<int32_t*>(m_allocate(kBucketInts * sizeof(int32_t)));
    if (!m_suffixes || !m_oldRuns || !m_newRuns || !m_buckets)
        return false;
    if (m_oldSize > 0 && divsufsort(m_old, m_suffixes, saidx_t(m_oldSize)) != 0)
        return false;
    fillRuns(m_old, m_oldSize, m_oldRuns);
    fillRuns(m_new, m_newSize, m_newRuns);
    fillBuckets();
    return true;
}

// Where the suffixes starting with each byte and with each pair of bytes lie in the sorted
// order, from counts alone: within the suffixes starting with byte c, the one-byte suffix (the
// last byte of the old data, when it is c) comes first, then the pairs (c, d) by d.
void SuffixMatcher::fillBuckets()
{
    m_pairStart = m_buckets;
    m_pairCount = m_buckets + 65536;
    m_byteStart = m_buckets + 2 * 65536;
    std::fill(m_buckets, m_buckets + kBucketInts, 0);
    for (int64_t i = 0; i + 1 < m_oldSize; ++i)
        ++m_pairCount[m_old[i] * 256 + m_old[i + 1]];
    const unsigned last = m_oldSize > 0 ? m_old[m_oldSize - 1] : 256;
    int32_t position = 0;
    for (unsigned c = 0; c < 256; ++c) {
        m_byteStart[c] = position;
        if (c == last)
            ++position;
        for (unsigned d = 0; d < 256; ++d) {
            m_pairStart[c * 256 + d] = position;
            position += m_pairCount[c * 256 + d];
        }
    }
    m_byteStart[256] = position;
}

void SuffixMatcher::fillRuns(const uint8_t* data, int64_t size, uint16_t* runs) const
{
    for (int64_t i = size - 1; i >= 0; --i) {
        const bool continues = i + 1 < size && data[i + 1] == data[i];
        runs[i] = continues ? uint16_t(std::min<int>(runs[i + 1] + 1, kRunCap)) : 1;
    }
}

int64_t SuffixMatcher::newRunLength(int64_t newPos) const
{
    int64_t length = 0;
    while (newPos + length < m_newSize) {
        const uint16_t run = m_newRuns[newPos + length];
        length += run;
        if (run < kRunCap)
            break;
        if (newPos + length < m_newSize && m_new[newPos + length] != m_new[newPos])
            break;
    }
    return length;
}

// Length of the common prefix of the old data at oldPos and the new data at newPos, known to
// be at least `from`. Compares eight bytes at a time; eight equal bytes of one value are the
// start of a run on both sides, which the run tables skip.
int64_t SuffixMatcher::commonLength(int64_t oldPos, int64_t newPos, int64_t from) const
{
    const int64_t limit = std::min(m_oldSize - oldPos, m_newSize - newPos);
    int64_t k = from;
    while (limit - k >= 8) {
        const quint64 a = qFromLittleEndian<quint64>(m_old + oldPos + k);
        const quint64 b = qFromLittleEndian<quint64>(m_new + newPos + k);
        if (a != b)
            return k + (__builtin_ctzll(a ^ b) >> 3);
        if (a != (a & 0xFF) * 0x0101010101010101ull) {
            k += 8;
            continue;
        }
        // Both sides continue with the same byte for `step` positions. When the shorter run
        // ends before the cap, the other side still has that byte there: a mismatch (or the
        // end of the shorter buffer).
        const uint16_t oldRun = m_oldRuns[oldPos + k];
        const uint16_t newRun = m_newRuns[newPos + k];
        const uint16_t step = std::min(oldRun, newRun);
        k += step;
        if (oldRun != newRun && step < kRunCap)
            return std::min(k, limit);
    }
    while (k < limit && m_old[oldPos + k] == m_new[newPos + k])
        ++k;
    return k;
}

// Whether the old suffix at oldPos sorts before the new data at newPos, given their common
// prefix length: a suffix that is a proper prefix of the other sorts first.
bool SuffixMatcher::oldSuffixBelowNew(int64_t oldPos, int64_t newPos, int64_t common) const
{
    if (oldPos + common == m_oldSize)
        return newPos + common < m_newSize;
    if (newPos + common == m_newSize)
        return false;
    return m_old[oldPos + common] < m_new[newPos + common];
}

int64_t SuffixMatcher::longestMatch(int64_t newPos, int64_t* oldPos) const
{
    *oldPos = 0;
    if (m_oldSize == 0 || newPos >= m_newSize)
        return 0;
    // Every match of two bytes or more lies in the bucket of the first two bytes; without one
    // the longest match is a single byte, or nothing.
    const unsigned first = m_new[newPos];
    if (newPos + 1 < m_newSize) {
        const unsigned pair = first * 256 + m_new[newPos + 1];
        if (m_pairCount[pair] > 0) {
            return searchRange(
                newPos, m_pairStart[pair], m_pairStart[pair] + m_pairCount[pair] - 1, 2, oldPos);
        }
    }
    if (m_byteStart[first + 1] > m_byteStart[first]) {
        *oldPos = m_suffixes[m_byteStart[first]];
        return 1;
    }
    return 0;
}

// Binary search over the sorted suffixes lo..hi, which all share `known` bytes with the new
// data. Every suffix between lo and hi shares at least min(loCommon, hiCommon) bytes with the
// new data, so comparisons start there.
int64_t SuffixMatcher::searchRange(
    int64_t newPos, int64_t lo, int64_t hi, int64_t known, int64_t* oldPos) const
{
    int64_t loCommon = commonLength(m_suffixes[lo], newPos, known);
    int64_t hiCommon = commonLength(m_suffixes[hi], newPos, known);
    if (!oldSuffixBelowNew(m_suffixes[lo], newPos, loCommon))
        hi = lo, hiCommon = loCommon;
    else if (oldSuffixBelowNew(m_suffixes[hi], newPos, hiCommon))
        lo = hi, loCommon = hiCommon;
    while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        const int64_t common = commonLength(m_suffixes[mid], newPos, std::min(loCommon, hiCommon));
        if (oldSuffixBelowNew(m_suffixes[mid], newPos, common))
            lo = mid, loCommon = common;
        else
            hi = mid, hiCommon = common;
    }
    // The longest match is next to where the new data would sort.
    if (loCommon > hiCommon) {
        *oldPos = m_suffixes[lo];
        return loCommon;
    }
    *oldPos = m_suffixes[hi];
    return hiCommon;
}

} // namespace vexa::pc

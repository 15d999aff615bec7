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
    if (m_suffixes)
        m_release(m_suffixes);
    if (m_buckets)
        m_release(m_buckets);
}

bool SuffixMatcher::build()
{
    // divsufsort indexes with 32-bit signed integers.
    constexpr int64_t kMaxSize = std::numeric_limits<int32_t>::max() - 1;
    if (m_oldSize < 0 || m_newSize < 0 || m_oldSize > kMaxSize || m_newSize > kMaxSize)
        return false;
    // One extra element, so that empty old data still gets a valid allocation.
    m_suffixes = static_cast<int32_t*>(m_allocate(size_t(m_oldSize + 1) * sizeof(int32_t)));
    m_buckets = static_cast<int32_t*>(m_allocate(kBucketInts * sizeof(int32_t)));
    if (!m_suffixes || !m_buckets)
        return false;
    if (m_oldSize > 0 && divsufsort(m_old, m_suffixes, saidx_t(m_oldSize)) != 0)
        return false;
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

int64_t SuffixMatcher::newRunLength(int64_t newPos) const
{
    const uint8_t value = m_new[newPos];
    const quint64 pattern = value * 0x0101010101010101ull;
    int64_t end = newPos + 1;
    while (m_newSize - end >= 8 && qFromLittleEndian<quint64>(m_new + end) == pattern)
        end += 8;
    while (end < m_newSize && m_new[end] == value)
        ++end;
    return end - newPos;
}

// Length of the common prefix of the old data at oldPos and the new data at newPos, known to
// be at least `from`, compared eight bytes at a time.
int64_t SuffixMatcher::commonLength(int64_t oldPos, int64_t newPos, int64_t from) const
{
    const int64_t limit = std::min(m_oldSize - oldPos, m_newSize - newPos);
    int64_t k = from;
    while (limit - k >= 8) {
        const quint64 a = qFromLittleEndian<quint64>(m_old + oldPos + k);
        const quint64 b = qFromLittleEndian<quint64>(m_new + newPos + k);
        if (a != b)
            return k + (__builtin_ctzll(a ^ b) >> 3);
        k += 8;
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
            return searchRange(newPos, m_pairStart[pair], m_pairStart[pair] + m_pairCount[pair] - 1,
                               2, oldPos);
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
int64_t SuffixMatcher::searchRange(int64_t newPos, int64_t lo, int64_t hi, int64_t known,
                                   int64_t* oldPos) const
{
    int64_t loCommon = commonLength(m_suffixes[lo], newPos, known);
    int64_t hiCommon = commonLength(m_suffixes[hi], newPos, known);
    if (!oldSuffixBelowNew(m_suffixes[lo], newPos, loCommon))
        hi = lo, hiCommon = loCommon;
    else if (oldSuffixBelowNew(m_suffixes[hi], newPos, hiCommon))
        lo = hi, loCommon = hiCommon;
    while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        // The next step reads one of these two; fetching both now overlaps their cache misses
        // with this step's comparison.
        __builtin_prefetch(m_suffixes + lo + (mid - lo) / 2);
        __builtin_prefetch(m_suffixes + mid + (hi - mid) / 2);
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

}  // namespace vexa::pc

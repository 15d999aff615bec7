#pragma once

#include <cstddef>
#include <cstdint>

namespace vexa::pc {

// Finds, for a position of the new data, the longest stretch of the old data that equals the
// new data from there. The old data is indexed by a suffix array (libdivsufsort); a table of
// where the suffixes of each leading byte pair start narrows every search before the binary
// search begins, and the binary search compares only past the prefix that both of its bounds
// already share with the new data, eight bytes at a time.
//
// Memory comes from the allocate and release functions given to the constructor and is
// returned by the destructor. The buffers are borrowed and must outlive the matcher.
class SuffixMatcher
{
public:
    using Allocate = void* (*)(size_t);
    using Release = void (*)(void*);

    SuffixMatcher(const uint8_t* oldData, int64_t oldSize, const uint8_t* newData, int64_t newSize,
                  Allocate allocate, Release release);
    ~SuffixMatcher();
    SuffixMatcher(const SuffixMatcher&) = delete;
    SuffixMatcher& operator=(const SuffixMatcher&) = delete;

    // Builds the index; false when memory is short or the sizes do not fit the index.
    bool build();

    // Length of the longest match of the new data at newPos in the old data; its old
    // position goes to *oldPos (0 when nothing matches).
    int64_t longestMatch(int64_t newPos, int64_t* oldPos) const;

    // Number of bytes equal to newData[newPos] from newPos on (at least 1); reads the run.
    int64_t newRunLength(int64_t newPos) const;

private:
    static constexpr size_t kBucketInts = 2 * 65536 + 257;

    void fillBuckets();
    int64_t searchRange(int64_t newPos, int64_t lo, int64_t hi, int64_t known,
                        int64_t* oldPos) const;
    int64_t commonLength(int64_t oldPos, int64_t newPos, int64_t from) const;
    bool oldSuffixBelowNew(int64_t oldPos, int64_t newPos, int64_t common) const;

    const uint8_t* m_old;
    int64_t m_oldSize;
    const uint8_t* m_new;
    int64_t m_newSize;
    Allocate m_allocate;
    Release m_release;
    int32_t* m_suffixes = nullptr;
    int32_t* m_buckets = nullptr;    // one allocation holding the three tables below
    int32_t* m_pairStart = nullptr;  // 65536: first sorted index of suffixes starting with a pair
    int32_t* m_pairCount = nullptr;  // 65536: number of suffixes starting with a pair
    int32_t* m_byteStart = nullptr;  // 257: first sorted index of suffixes starting with a byte
};

}  // namespace vexa::pc

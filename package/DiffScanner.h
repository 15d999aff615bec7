#pragma once

#include "package/Bsdiff.h"
#include "package/GramFilter.h"
#include "package/SuffixMatcher.h"

namespace vexa::pc {

// The greedy scan of bsdiff: walks the new data, looks up the longest old match at each
// candidate position, and emits a record whenever a match is found that beats simply
// continuing with the previous alignment by more than a few bytes. Each record diffs the
// stretch extended forwards from the previous match, then copies the bytes up to the stretch
// extended backwards from the new match as extra bytes.
class DiffScanner
{
public:
    DiffScanner(const uint8_t* oldData, int64_t oldSize, const uint8_t* newData, int64_t newSize,
                bsdiff_sink* sink);
    ~DiffScanner();
    DiffScanner(const DiffScanner&) = delete;
    DiffScanner& operator=(const DiffScanner&) = delete;

    // 0 when every record was written, -1 on a failed allocation or write.
    int run();

private:
    struct Match
    {
        int64_t scan = 0;  // new position the candidate match starts at
        int64_t pos = 0;   // old position of the candidate match
        int64_t len = 0;   // its length
    };

    void findNextMatch(Match& m);
    bool matchWins(Match& m);
    void leaveScore(int64_t newPos);
    bool searchNeedless(int64_t newPos) const;
    int64_t skipRun(int64_t scan);
    bool matchesPrevious(int64_t newPos) const;
    int64_t extendForward(const Match& m) const;
    int64_t extendBackward(const Match& m) const;
    void resolveOverlap(const Match& m, int64_t& lenf, int64_t& lenb) const;
    bool emitRecord(const Match& m);
    bool writeRecord(int64_t diffLength, int64_t extraLength, int64_t seek);
    bool writeDiff(int64_t length);
    bool writeBody(const uint8_t* bytes, int64_t length);

    const uint8_t* m_old;
    int64_t m_oldSize;
    const uint8_t* m_new;
    int64_t m_newSize;
    bsdiff_sink* m_sink;
    SuffixMatcher m_matcher;
    GramFilter m_filter;

    // The diff bytes of a record go to the sink a piece at a time.
    static constexpr int64_t kDiffPiece = 16 * 1024;
    uint8_t m_diffPiece[kDiffPiece];

    int64_t m_lastScan = 0;
    int64_t m_lastPos = 0;
    int64_t m_lastOffset = 0;
    int64_t m_scoreEnd = 0;
    int64_t m_oldScore = 0;
};

}  // namespace vexa::pc

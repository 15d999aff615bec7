// Binary patches as the package unit applies them: the patch file's head is read and checked,
// then the bzip2-compressed records rebuild the new file from the old one. Input: a mode byte,
// a 16-bit old size and the old data, then the patch file. Mode bit 0 takes the bytes after
// the 24-byte head as raw records and compresses them first, so that the record handling is
// fuzzed directly and not only through damaged bzip2 streams.
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSupport.h"

#include "package/Bsdiff.h"
#include "package/UpgradePkgPatch.h"

#include <bzlib.h>

#include <cstdlib>
#include <map>
#include <vector>

using namespace vexa::pc;
using namespace vexa::pc::fuzz;

namespace {

// The unit allows new files of up to 1 GiB and takes their memory before reading a record;
// runs that ask for more than this only slow the fuzzer down.
constexpr int64_t kNewSizeLimit = 1 << 20;

// libbz2 takes about 1 MB of work space per compression; handing back the same blocks every
// run saves the sanitizer's large-allocation cost, which was most of this harness's time.
class BlockPool
{
public:
    static void* take(void*, int items, int size)
    {
        return pool().takeBlock(size_t(items) * size_t(size));
    }
    static void give(void*, void* block) { pool().giveBack(block); }

private:
    static BlockPool& pool()
    {
        static BlockPool* const kept = new BlockPool;  // its blocks live as long as the process
        return *kept;
    }
    void* takeBlock(size_t bytes)
    {
        std::vector<void*>& spare = m_spare[bytes];
        if (spare.empty()) {
            void* block = std::malloc(bytes);
            m_sizes[block] = bytes;
            return block;
        }
        void* block = spare.back();
        spare.pop_back();
        return block;
    }
    void giveBack(void* block)
    {
        if (block)
            m_spare[m_sizes.at(block)].push_back(block);
    }

    std::map<size_t, std::vector<void*>> m_spare;
    std::map<void*, size_t> m_sizes;
};

QByteArray compressed(const QByteArray& records)
{
    bz_stream stream{};
    stream.bzalloc = &BlockPool::take;
    stream.bzfree = &BlockPool::give;
    // The smallest block: the decoder then takes 400 KB per run, not 3.6 MB.
    if (BZ2_bzCompressInit(&stream, 1, 0, 0) != BZ_OK)
        return {};
    // Room for the worst case libbz2 documents (1 % more and 600 bytes): one call finishes.
    QByteArray out(records.size() + records.size() / 100 + 700, '\0');
    stream.next_in = const_cast<char*>(records.constData());
    stream.avail_in = unsigned(records.size());
    stream.next_out = out.data();
    stream.avail_out = unsigned(out.size());
    const int result = BZ2_bzCompress(&stream, BZ_FINISH);
    out.resize(int(stream.total_out_lo32));
    BZ2_bzCompressEnd(&stream);
    return result == BZ_STREAM_END ? out : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    FuzzInput input(data, size);
    const bool rawRecords = input.u8() & 1;
    const int oldSize = input.u16();
    const QByteArray oldData = input.bytes(size_t(oldSize));
    QByteArray patch = input.rest();
    if (patch.size() >= UpgradePkgPatch::kHeaderSize) {
        const auto* head = reinterpret_cast<const uint8_t*>(patch.constData());
        if (offtin(head + 16) > kNewSizeLimit)
            return 0;
        if (rawRecords)
            patch = patch.left(UpgradePkgPatch::kHeaderSize)
                    + compressed(patch.mid(UpgradePkgPatch::kHeaderSize));
    }
    if (!ScratchDir::write(QStringLiteral("old"), oldData)
        || !ScratchDir::write(QStringLiteral("patch"), patch)) {
        return 0;
    }
    (void)UpgradePkgPatch::generateNewFile(ScratchDir::file(QStringLiteral("old")),
                                           ScratchDir::file(QStringLiteral("patch")),
                                           ScratchDir::file(QStringLiteral("new")));
    ScratchDir::clear();
    return 0;
}

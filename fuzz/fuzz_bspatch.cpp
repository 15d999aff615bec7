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

using namespace vexa::pc;
using namespace vexa::pc::fuzz;

namespace {

// The unit allows new files of up to 1 GiB and takes their memory before reading a record;
// runs that ask for more than this only slow the fuzzer down.
constexpr int64_t kNewSizeLimit = 1 << 20;

QByteArray compressed(const QByteArray& records)
{
    unsigned int length = unsigned(records.size() + records.size() / 100 + 700);
    QByteArray out(int(length), '\0');
    QByteArray in = records;
    // The smallest block: the decoder then takes 400 KB per run, not 3.6 MB.
    if (BZ2_bzBuffToBuffCompress(out.data(), &length, in.data(), unsigned(in.size()), 1, 0, 0)
        != BZ_OK) {
        return {};
    }
    out.resize(int(length));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    FuzzInput input(data, size);
    const bool rawRecords = input.u8() & 1;
    const int oldSize = input.u8() | (input.u8() << 8);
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

// Compressed files as the LZMA unit decodes them. The first byte picks the decoder: bit 0 clear,
// an "lzma" upload file (head with the LZMA2 property byte and the size, then the stream);
// bit 0 set, an LZMA stream behind its five property bytes and a 32-bit size.
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSupport.h"

#include "package/Lzma.h"
#include "package/LzmaUploadFile.h"

#include <QtEndian>

using namespace vexa::pc;
using namespace vexa::pc::fuzz;

namespace {

// Output beyond this only slows the fuzzer down: LZMA turns a few bytes into megabytes.
constexpr quint32 kOutputLimit = 4u << 20;

// A size field of all ones decodes up to the end mark.
quint64 wanted(quint32 size)
{
    return size == 0xFFFFFFFFu ? LZMA::kUnknownSize : std::min(size, kOutputLimit);
}

void uploadFile(const QByteArray& file)
{
    if (file.size() < LzmaUploadFile::kHeadSize || !file.startsWith("lzma"))
        return;
    const uchar prop = uchar(file[4]);
    const quint32 size = qFromLittleEndian<quint32>(file.constData() + 5);
    QByteArray out;
    (void)LZMA::decode2(file.mid(LzmaUploadFile::kHeadSize), &out, wanted(size), prop);
}

void lzmaStream(FuzzInput& input)
{
    const QByteArray props = input.bytes(5);
    const quint32 size = input.u32();
    QByteArray out;
    (void)LZMA::decode(input.rest(), &out, wanted(size), props);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    FuzzInput input(data, size);
    if (input.u8() & 1)
        lzmaStream(input);
    else
        uploadFile(input.rest());
    return 0;
}

// Patch lists as the simulated camera reads them when the application upgrades it: the list
// header and entries, their CRCs and MD5s, and the binary patch of each segment applied to the
// image. Input: a 16-bit image size and the image, then the list.
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSupport.h"

#include "sim/upgrade/SimPatchList.h"

using namespace vexa::pc;
using namespace vexa::pc::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    FuzzInput input(data, size);
    const int imageSize = input.u16();
    const QByteArray image = input.bytes(size_t(imageSize));
    QString problem;
    (void)sim::SimPatchList::apply(image, input.rest(), &problem);
    return 0;
}

// A file the user picks as a package: the first byte picks whether it is named as a package
// of the wanted platform (copied whole) or as a bundle of all platforms (scanned for the
// platform's package); the copy that comes out is verified as the application does.
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/PackageFile.h"

#include "package/FirmwarePackage.h"
#include "package/PackageNaming.h"

#include <QDir>

using namespace vexa::pc;
using namespace vexa::pc::fuzz;

namespace {

const QString kPlatform = QStringLiteral("SSC339G");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    FuzzInput input(data, size);
    const bool bundle = !(input.u8() & 1);
    const QByteArray file = input.rest();
    const QString name = packageFileName(
        file, bundle ? QLatin1String(PackageNaming::kBundlePlatform) : kPlatform);
    const QString outDir = ScratchDir::file(QStringLiteral("store/"));
    if (!ScratchDir::write(name, file) || !QDir().mkpath(outDir))
        return 0;
    const QString copy = FirmwarePackage::extractFirmware(ScratchDir::file(name), kPlatform,
                                                          outDir);
    if (!copy.isEmpty()) {
        FirmwarePackage package(copy, FirmwarePackage::PkgTypeFull);
        (void)package.verifyFirmware();
    }
    ScratchDir::clear();
    return 0;
}

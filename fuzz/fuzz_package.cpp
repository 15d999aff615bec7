// Upgrade packages as the verifier reads them, camera package included, and the files derived
// from a package that passed (the reduced twin, a selection, the patch head, the updater file
// system). The first byte picks the package kind (bit 0: the reduced "Ugsys_" twin); the rest
// is the file, stored on the memory file system under the name its header gives.
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/PackageFile.h"

#include "package/FirmwarePackage.h"
#include "package/PackageNaming.h"

using namespace vexa::pc;
using namespace vexa::pc::fuzz;

namespace {

void deriveFiles(FirmwarePackage& package)
{
    (void)package.getDeviceType();
    (void)package.generateUgsysFwPackage();
    QString head = ScratchDir::file(QStringLiteral("patch.head"));
    QList<uint32_t> bounds;
    (void)package.generateFwPatchHead(head, bounds);
    (void)package.extractUpdaterfs(ScratchDir::file(QStringLiteral("updaterfs")));
    QList<FirmwarePackage::DEV_ID> devices{FirmwarePackage::DevIdCamera};
    QList<CameraPackage::CAM_MDL_ID> modules{CameraPackage::CamMdlMain,
                                             CameraPackage::CamMdlUpdaterfsSsc};
    QString selection = ScratchDir::file(QStringLiteral("selection.bin"));
    (void)package.generateFwPackage(devices, modules, selection);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    FuzzInput input(data, size);
    const bool ugsys = input.u8() & 1;
    const QByteArray file = input.rest();
    QString name = packageFileName(file);
    if (ugsys)
        name.prepend(QLatin1String(PackageNaming::kUgsysPrefix));
    if (!ScratchDir::write(name, file))
        return 0;
    {
        FirmwarePackage package(ScratchDir::file(name), ugsys ? FirmwarePackage::PkgTypeUgsys
                                                              : FirmwarePackage::PkgTypeFull);
        if (package.verifyFirmware())
            deriveFiles(package);
    }
    ScratchDir::clear();
    return 0;
}

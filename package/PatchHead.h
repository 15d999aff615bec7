#pragma once

#include "package/FirmwarePackage.h"

namespace vexa::pc {

// The patch head of a verified package: its header block (package header unchanged, module
// headers with headOffset, headLength and their checksum filled in), then per module either
// the camera package's header block (module 1) or the whole module data. The camera rebuilds
// a package-shaped image of its flash from it. Built in memory: it holds no camera module
// data.
class PatchHead
{
public:
    // where: the signature that failures are logged after.
    PatchHead(const FirmwarePackage& package, const char* where);

    // Writes the head to outPath and appends the segment bounds: the absolute position of
    // every camera module not at the camera data start, then the package's total size.
    bool write(const QString& outPath, QList<uint32_t>& bounds);

private:
    quint32 headLength(const UgMdlPkgInfoHeader& module) const;
    bool build(QByteArray* head);
    void appendBounds(QList<uint32_t>& bounds) const;

    const FirmwarePackage& m_package;
    const char* m_where;
};

}  // namespace vexa::pc

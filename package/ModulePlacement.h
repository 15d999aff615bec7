#pragma once

#include "package/DisjointRanges.h"

#include <QString>
#include <QtGlobal>

namespace vexa::pc {

// Where the modules of one package level (the package, or the camera package inside it) may
// lie: inside that level's data, at their own offsets, each holding at least one byte. A
// module of no bytes would cost a header, a check and an entry without being anywhere, and
// enough of them make a verification as long and as large as the file allows.
class ModulePlacement
{
public:
    // A real package holds a camera package and a few opaque modules, and a camera package
    // one module per part of the camera's flash (the main system, the updater file system and
    // a handful besides, ids 0 to 10 in use); the camera's installer takes a header block of
    // at most 64 records per level. More than that is no package a camera can install.
    static constexpr quint32 kMaxModules = 64;

    // `level` starts every reason ("Package layout error", "Camera package layout error");
    // modules must lie within [dataStart, dataEnd).
    ModulePlacement(const char* level, qint64 dataStart, qint64 dataEnd);

    // Empty when module `index`, `size` bytes at `offset`, fits and is placed; otherwise the
    // reason, and nothing is placed.
    QString place(quint32 index, qint64 offset, qint64 size);

private:
    QString reason(quint32 index, qint64 offset, qint64 size, const QString& what) const;

    const char* m_level;
    qint64 m_dataStart;
    qint64 m_dataEnd;
    DisjointRanges m_placed;
};

}  // namespace vexa::pc

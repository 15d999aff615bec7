#include "package/ModulePlacement.h"

namespace vexa::pc {

ModulePlacement::ModulePlacement(const char* level, qint64 dataStart, qint64 dataEnd)
    : m_level(level)
    , m_dataStart(dataStart)
    , m_dataEnd(dataEnd)
{
}

QString ModulePlacement::place(quint32 index, qint64 offset, qint64 size)
{
    if (offset < m_dataStart || offset + size > m_dataEnd) {
        return reason(index, offset, size,
                      QStringLiteral("outside data %1 to %2").arg(m_dataStart).arg(m_dataEnd));
    }
    if (size <= 0)
        return reason(index, offset, size, QStringLiteral("holds nothing"));
    if (!m_placed.add(offset, size))
        return reason(index, offset, size, QStringLiteral("overlaps another module"));
    return {};
}

QString ModulePlacement::reason(quint32 index, qint64 offset, qint64 size,
                                const QString& what) const
{
    return QStringLiteral("%1: module %2 at %3 with %4 bytes %5")
        .arg(QLatin1String(m_level))
        .arg(index)
        .arg(offset)
        .arg(size)
        .arg(what);
}

}  // namespace vexa::pc

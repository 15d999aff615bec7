#include "sim/transfer/SimFileStore.h"

namespace vexa::pc::sim {

bool SimFileStore::put(const QString& path, const QByteArray& data, uint8_t flags)
{
    const auto old = m_files.constFind(path);
    const qint64 freed = old == m_files.constEnd() ? 0 : old->data.size();
    if (path.isEmpty() || m_used - freed + data.size() > qint64(kCapacity))
        return false;
    m_used += data.size() - freed;
    m_files.insert(path, {data, flags});
    return true;
}

std::optional<QByteArray> SimFileStore::get(const QString& path) const
{
    const auto it = m_files.constFind(path);
    if (it == m_files.constEnd())
        return std::nullopt;
    return it->data;
}

uint8_t SimFileStore::flags(const QString& path) const
{
    return m_files.value(path).flags;
}

bool SimFileStore::remove(const QString& path)
{
    const auto it = m_files.find(path);
    if (it == m_files.end())
        return false;
    m_used -= it->data.size();
    m_files.erase(it);
    return true;
}

}  // namespace vexa::pc::sim

#include "sim/transfer/SimFileStore.h"

namespace vexa::pc::sim {

bool SimFileStore::put(const QString& path, const QByteArray& data, uint8_t flags)
{
    if (path.isEmpty() || static_cast<uint32_t>(data.size()) > kMaxFileSize)
        return false;
    if (!m_files.contains(path) && m_files.size() >= kMaxFiles)
        return false;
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
    return m_files.remove(path) > 0;
}

}  // namespace vexa::pc::sim

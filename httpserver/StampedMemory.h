#pragma once

#include "httpserver/FileStamp.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <optional>

namespace vexa::pc {

// What was learnt from reading files, each fact kept with the stamp of the file it was learnt
// from and given back only while the file still shows that stamp. Any thread.
template <class Fact>
class StampedMemory
{
public:
    std::optional<Fact> recall(const QString& key, const FileStamp& stamp) const
    {
        QMutexLocker locker(&m_mutex);
        const auto it = m_facts.constFind(key);
        if (it == m_facts.constEnd() || it->stamp != stamp)
            return std::nullopt;
        return it->fact;
    }

    void keep(const QString& key, const FileStamp& stamp, const Fact& fact)
    {
        QMutexLocker locker(&m_mutex);
        m_facts.insert(key, {stamp, fact});
    }

private:
    struct Entry
    {
        FileStamp stamp;
        Fact fact;
    };

    mutable QMutex m_mutex;
    QHash<QString, Entry> m_facts;
};

}  // namespace vexa::pc

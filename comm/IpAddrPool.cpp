#include "comm/IpAddrPool.h"

#include <QtDebug>

#include <functional>

namespace vexa::pc {

namespace {

// "a.b.c.d" with its last part replaced by `last` (".10" or ".20").
QString withLastPart(const QString& ip, const char* last)
{
    return ip.left(ip.lastIndexOf(QLatin1Char('.'))) + QLatin1String(last);
}

// The fallback link address of a camera that came up before the pool knew its segment.
const char* const kDefaultHostIp = "192.168.88.20";
const char* const kDefaultCameraIp = "192.168.88.10";

}  // namespace

void IpAddrPool::build(const QString& prefix, int segStart, int segEnd, int poolSize,
                       const QList<QString>& localSegs)
{
    m_records.clear();
    int segment = segStart;
    int added = 0;
    while (added < poolSize) {
        const QString segmentText = prefix + QString::number(segment);
        IpAddrInfo record;
        record.ip = segmentText + QLatin1String(".10");
        record.existed = localSegs.contains(segmentText);
        m_records.append(record);
        if (record.existed)
            qDebug().noquote() << "Add existed ip:" << record.ip;
        else
            ++added;
        if (segment >= segEnd)
            break;
        ++segment;
    }
}

QString IpAddrPool::take(IpAddrInfo& record, const QByteArray& owner, bool inUse)
{
    record.inUse = inUse;
    record.owner = owner;
    record.idleMs = 0;
    return record.ip;
}

QString IpAddrPool::apply(const QByteArray& owner, bool inUse)
{
    for (IpAddrInfo& record : m_records) {
        if (record.owner == owner) {
            record.inUse = inUse;
            record.idleMs = 0;
            return record.ip;
        }
    }
    const std::function<bool(const IpAddrInfo&)> passes[] = {
        [](const IpAddrInfo& r) { return !r.inUse && !r.hasOwner(); },
        [](const IpAddrInfo& r) { return !r.inUse; },  // reserved for another camera
    };
    for (const auto& fits : passes) {
        for (IpAddrInfo& record : m_records) {
            if (fits(record))
                return take(record, owner, inUse);
        }
    }
    return QString();
}

void IpAddrPool::release(const QString& ip)
{
    for (IpAddrInfo& record : m_records) {
        if (record.ip == ip) {
            record.inUse = false;
            record.idleMs = 0;
            return;
        }
    }
}

void IpAddrPool::remove(const QString& ip)
{
    for (int i = 0; i < m_records.size(); ++i) {
        if (m_records.at(i).ip == ip && m_records.at(i).existed) {
            qDebug().noquote() << "Delete ip:" << ip;
            m_records.removeAt(i);
            return;
        }
    }
}

IpAddrInfo IpAddrPool::justAdded(const QString& prefix, const QList<QString>& localIps) const
{
    for (const QString& local : localIps) {
        if (!local.startsWith(prefix) || !local.endsWith(QLatin1String(".20")))
            continue;
        const QString candidate = withLastPart(local, ".10");
        for (const IpAddrInfo& record : m_records) {
            if (!record.inUse && record.ip == candidate)
                return record;
        }
    }
    IpAddrInfo none;
    if (localIps.contains(QLatin1String(kDefaultHostIp)))
        none.ip = QLatin1String(kDefaultCameraIp);
    return none;
}

QList<IpAddrInfo> IpAddrPool::justRemoved(const QList<QString>& localIps) const
{
    QList<IpAddrInfo> gone;
    for (const IpAddrInfo& record : m_records) {
        if (record.inUse && !localIps.contains(withLastPart(record.ip, ".20")))
            gone.append(record);
    }
    return gone;
}

void IpAddrPool::age()
{
    for (IpAddrInfo& record : m_records) {
        if (record.inUse || !record.hasOwner())
            continue;
        if (record.idleMs >= kReserveMs - kAgingStepMs) {
            record.idleMs = 0;
            record.owner = QByteArray();
        } else {
            record.idleMs += kAgingStepMs;
        }
    }
}

bool IpAddrPool::isOwned(const QString& ip) const
{
    for (const IpAddrInfo& record : m_records) {
        if (record.ip == ip)
            return record.hasOwner();
    }
    return false;
}

}  // namespace vexa::pc

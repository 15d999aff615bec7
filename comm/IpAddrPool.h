#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vexa::pc {

// One camera address of the pool.
struct IpAddrInfo
{
    QString ip;            // host_ip_prefix + segment + ".10"
    bool inUse = false;    // handed to a camera now
    QByteArray owner;      // unique id of the camera that holds or last held it; null: never
    qint32 idleMs = 0;     // how long an owned address has been free
    bool existed = false;  // its segment was already local when the pool was built

    bool hasOwner() const { return !owner.isEmpty(); }
};

// The addresses handed to cameras in network mode, one per private segment: the computer's
// side of a camera's link ends in ".20", the camera's in ".10". A released address stays
// reserved for its owner until another camera needs it or it has been free for kReserveMs.
// Not thread-safe: GlobalParams serialises every call under its lock.
class IpAddrPool
{
public:
    static constexpr qint32 kAgingStepMs = 500;
    static constexpr qint32 kReserveMs = 180000;

    // Builds `poolSize` addresses of segments that are not local, from segStart on (at least
    // one, and none past segEnd), plus one record for each local segment met on the way.
    void build(const QString& prefix, int segStart, int segEnd, int poolSize,
               const QList<QString>& localSegs);
    void clear() { m_records.clear(); }

    // The owner's own record first, then a never-owned free one, then any free one; a null
    // text when every record is in use.
    QString apply(const QByteArray& owner, bool inUse);
    void release(const QString& ip);
    // Removes the record of a segment that was local at build time; others stay.
    void remove(const QString& ip);

    // The free record whose camera side matches a local ".20" address under `prefix`.
    IpAddrInfo justAdded(const QString& prefix, const QList<QString>& localIps) const;
    // The records in use whose computer side is no longer a local address.
    QList<IpAddrInfo> justRemoved(const QList<QString>& localIps) const;

    // One aging step: a reserved record free for kReserveMs loses its owner.
    void age();

    bool isOwned(const QString& ip) const;

    const QList<IpAddrInfo>& records() const { return m_records; }

private:
    static QString take(IpAddrInfo& record, const QByteArray& owner, bool inUse);

    QList<IpAddrInfo> m_records;
};

}  // namespace vexa::pc

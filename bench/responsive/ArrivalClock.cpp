#include "bench/responsive/ArrivalClock.h"

#include "uvc/device/UvcDevices.h"

#include <QMutexLocker>

ArrivalClock::ArrivalClock()
    : m_origin(Clock::now())
{
    QObject::connect(
        &vexa::pc::UvcDevices::get(), &vexa::pc::UvcDevices::devChanged,
        [this](const QByteArray&, bool added) {
            if (!added)
                return;
            const Clock::time_point now = Clock::now();
            QMutexLocker locker(&m_mutex);
            m_announcedMs.append(std::chrono::duration<double, std::milli>(now - m_origin).count());
        });
}

void ArrivalClock::restart(Clock::time_point since)
{
    QMutexLocker locker(&m_mutex);
    m_origin = since;
    m_announcedMs.clear();
}

QList<double> ArrivalClock::announcedMs() const
{
    QMutexLocker locker(&m_mutex);
    return m_announcedMs;
}

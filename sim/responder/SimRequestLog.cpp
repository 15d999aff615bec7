#include "sim/responder/SimRequestLog.h"

namespace vexa::pc::sim {

void SimRequestLog::add(SimRequestRecord record)
{
    if (static_cast<int>(m_records.size()) >= kMaxRecords)
        m_records.pop_front();
    m_records.push_back(std::move(record));
}

QList<SimRequestRecord> SimRequestLog::records() const
{
    return QList<SimRequestRecord>(m_records.begin(), m_records.end());
}

QString SimRequestLog::addressText(uint32_t packed)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(packed >> 24)
        .arg((packed >> 16) & 0xFF)
        .arg((packed >> 8) & 0xFF)
        .arg(packed & 0xFF);
}

}  // namespace vexa::pc::sim

#include "sim/control/SimTrace.h"

#include "sim/SimText.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

namespace vexa::pc::sim {

using platform::UvcRequest;

SimTrace::SimTrace()
{
    m_clock.start();
}

bool SimTrace::setFile(const QString& path)
{
    QMutexLocker locker(&m_mutex);
    m_file.close();
    if (path.isEmpty())
        return true;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "Cannot write the simulated-camera trace" << path << m_file.errorString();
        return false;
    }
    return true;
}

void SimTrace::recordRequest(uint32_t locationId, uint8_t unit, uint8_t selector,
                             UvcRequest request, int length, const uint8_t* data, int result)
{
    SimTraceRecord record;
    record.locationId = locationId;
    record.unit = unit;
    record.selector = selector;
    record.request = request;
    record.length = length;
    record.result = result;
    constexpr int kMaxShown = 4096;
    const int shown = std::min(request == UvcRequest::SetCur ? length : result, kMaxShown);
    if (data != nullptr && shown > 0)
        record.data = QByteArray(reinterpret_cast<const char*>(data), shown);
    add(std::move(record));
}

void SimTrace::recordEvent(uint32_t locationId, bool attached)
{
    SimTraceRecord record;
    record.kind = attached ? SimTraceRecord::Attach : SimTraceRecord::Detach;
    record.locationId = locationId;
    add(std::move(record));
}

void SimTrace::add(SimTraceRecord record)
{
    QMutexLocker locker(&m_mutex);
    record.tMs = m_clock.elapsed();
    if (m_file.isOpen()) {
        m_file.write(jsonLine(record) + '\n');
        m_file.flush();
    }
    if (static_cast<int>(m_records.size()) >= kMaxRecords)
        m_records.pop_front();
    m_records.push_back(std::move(record));
}

QList<SimTraceRecord> SimTrace::records() const
{
    QMutexLocker locker(&m_mutex);
    return QList<SimTraceRecord>(m_records.begin(), m_records.end());
}

void SimTrace::clear()
{
    QMutexLocker locker(&m_mutex);
    m_records.clear();
}

QString SimTrace::requestName(UvcRequest request)
{
    switch (request) {
    case UvcRequest::SetCur:
        return QStringLiteral("SET_CUR");
    case UvcRequest::GetCur:
        return QStringLiteral("GET_CUR");
    case UvcRequest::GetMin:
        return QStringLiteral("GET_MIN");
    case UvcRequest::GetMax:
        return QStringLiteral("GET_MAX");
    case UvcRequest::GetRes:
        return QStringLiteral("GET_RES");
    case UvcRequest::GetLen:
        return QStringLiteral("GET_LEN");
    case UvcRequest::GetInfo:
        return QStringLiteral("GET_INFO");
    case UvcRequest::GetDef:
        return QStringLiteral("GET_DEF");
    }
    return QStringLiteral("0x%1").arg(static_cast<int>(request), 2, 16, QLatin1Char('0'));
}

QByteArray SimTrace::jsonLine(const SimTraceRecord& record)
{
    const QString loc = simLocationText(record.locationId);
    QString line = QStringLiteral("{\"t_ms\":%1,\"loc\":\"%2\",").arg(record.tMs).arg(loc);
    if (record.kind != SimTraceRecord::Request) {
        const char* event = record.kind == SimTraceRecord::Attach ? "attach" : "detach";
        line += QStringLiteral("\"event\":\"%1\"}").arg(QLatin1String(event));
        return line.toLatin1();
    }
    line += QStringLiteral(
                "\"unit\":%1,\"sel\":%2,\"req\":\"%3\",\"len\":%4,\"data\":\"%5\",\"result\":%6}")
                .arg(record.unit)
                .arg(record.selector)
                .arg(requestName(record.request))
                .arg(record.length)
                .arg(QString::fromLatin1(record.data.toHex()))
                .arg(record.result);
    return line.toLatin1();
}

}  // namespace vexa::pc::sim

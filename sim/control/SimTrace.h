#pragma once

#include "platform/VideoControl.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QString>

#include <cstdint>
#include <deque>

namespace vexa::pc::sim {

// One control request or bus event on the simulated bus.
struct SimTraceRecord
{
    enum Kind { Request, Attach, Detach };

    Kind kind = Request;
    qint64 tMs = 0;  // milliseconds since the trace started (monotonic)
    uint32_t locationId = 0;
    int unit = 0;
    int selector = 0;
    platform::UvcRequest request = platform::UvcRequest::GetCur;
    int length = 0;   // wLength of the request
    QByteArray data;  // bytes sent (SET) or received (GET)
    int result = 0;   // bytes transferred or -1
};

// Everything that happened on the simulated bus, kept in memory (the newest kMaxRecords) and,
// when a file is set, written to it as one JSON line per record as it happens. Thread-safe.
class SimTrace
{
public:
    static constexpr int kMaxRecords = 100000;

    SimTrace();

    // Starts writing to `path` (replacing its content); an empty path stops writing.
    bool setFile(const QString& path);

    void recordRequest(uint32_t locationId, uint8_t unit, uint8_t selector,
                       platform::UvcRequest request, int length, const uint8_t* data, int result);
    void recordEvent(uint32_t locationId, bool attached);

    QList<SimTraceRecord> records() const;
    void clear();

    static QString requestName(platform::UvcRequest request);
    // The record as one JSON line without the line feed, keys in a fixed order.
    static QByteArray jsonLine(const SimTraceRecord& record);

private:
    void add(SimTraceRecord record);

    mutable QMutex m_mutex;
    QElapsedTimer m_clock;
    std::deque<SimTraceRecord> m_records;
    QFile m_file;
};

}  // namespace vexa::pc::sim

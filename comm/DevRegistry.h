#pragma once

#include "comm/DevInfo.h"

#include <QList>

class QSettings;

namespace vexa::pc {

// The registry of known cameras with their presets, in registration order. Serial numbers
// are matched exactly, except by find(), which ignores case. Not thread-safe: GlobalParams
// serialises every call under its lock.
class DevRegistry
{
public:
    static constexpr int kMaxRecords = 10;
    // Only a hand-edited or damaged file holds more than a few records past kMaxRecords; a
    // size entry above this is not believed, so that a bad number cannot stall start-up.
    static constexpr int kMaxFileRecords = 1000;

    // Replaces the records with the "dev_info" array of `settings` (top level), at most
    // kMaxFileRecords of them.
    void load(QSettings& settings);
    void save(QSettings& settings) const;

    // Renames a known serial, or appends a new record, first evicting the record registered
    // longest ago when the registry is full.
    void add(const QString& name, const QString& sn, qint64 nowSecs);

    // False (and nothing changed) when the serial is unknown.
    bool rename(const QString& name, const QString& sn);

    void setFocusMode(quint32 mode, const QString& sn);
    quint32 focusMode(const QString& sn) const;

    // A default preset for an unknown serial or an index outside 0..2.
    PrePosParam preset(const QString& sn, int index) const;

    // Sets preset `index` of every record with that serial; false for an index outside 0..2.
    bool setPreset(const QString& sn, const PrePosParam& param, int index);

    // A default record (empty name and serial) when no serial matches, ignoring case.
    DevInfo find(const QString& sn) const;

    const QList<DevInfo>& records() const { return m_records; }
    // A copy that shares no data with this one, for another thread to read while this one
    // changes. Qt decides with a relaxed load whether shared data may be changed in place, which
    // orders nothing with the reads another holder made before it let go.
    DevRegistry unshared() const;

    static void print(const DevInfo& info);

private:
    int indexOf(const QString& sn) const;

    QList<DevInfo> m_records;
};

}  // namespace vexa::pc

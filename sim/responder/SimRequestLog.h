#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <deque>

namespace vexa::pc::sim {

// A request the simulated camera takes note of but cannot carry out on a computer: shell
// commands, restarts into the upgrade program, network changes, log preparation, upgrade
// program commands whose work is not modelled. Tests read them back.
struct SimRequestRecord
{
    enum Kind {
        LogPreparation,   // camera command 0x1CD: `text` is the shell command
        Shell,            // upgrade program selector 3: `text` is the shell command
        UpgradeRequest,   // system command 0x061: `address`, `port`, `mode`
        AddressChange,    // system command 0x064: `address`, `mode`
        IndicateUpgrade,  // system command 0x001 to the camera module: `mode` is its byte
        UpgradeMode,      // system command 0x066: `mode`
        UpgradeCommand,   // upgrade program selector 5: `mode` is the command code
    };

    Kind kind = Shell;
    QByteArray text;  // without the terminating NUL
    QString address;  // dotted IPv4
    int port = -1;
    int mode = -1;
    QByteArray raw;  // the payload or record as received
};

// The newest kMaxRecords notes, oldest first. Not thread-safe: the owning camera serialises
// access.
class SimRequestLog
{
public:
    static constexpr int kMaxRecords = 1000;

    void add(SimRequestRecord record);
    QList<SimRequestRecord> records() const;
    void clear() { m_records.clear(); }

    // "a.b.c.d" of an address packed with its first part in the highest byte.
    static QString addressText(uint32_t packed);

private:
    std::deque<SimRequestRecord> m_records;
};

}  // namespace vexa::pc::sim

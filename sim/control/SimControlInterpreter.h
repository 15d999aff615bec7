#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace vexa::pc::sim {

class SimBus;
class SimCamera;

// Carries out the control socket's commands on a bus, one line each, and answers one line that
// begins with "ok" or "error":
//   attach MODEL [loc=..] [sn=..] [fw=..] [relative=limits|reverse|speed]
//                                            -> ok LOC (relative=: what the relative controls'
//                                                       GET_MIN/MAX/RES say, SimControlOptions)
//   detach LOC                               -> ok
//   set FIELD VALUE [loc=..]                 -> ok     (FIELD: sn, fw, reply_version,
//                                                       system_type (1 main, 2 upgrade program),
//                                                       ug_version (the upgrade program's version),
//                                                       restart_delay_ms (time off the bus at a
//                                                       restart, camera time), time_scale (camera
//                                                       time per real time), formats,
//                                                       auto_update (the standard controls whose
//                                                       GET_INFO has the auto-update bit: none or
//                                                       names such as
//                                                       zoom_absolute,focus_absolute), streaming
//                                                       (iso or bulk: how a USB host receives the
//                                                       video), or a camera field such as zoom or
//                                                       run_state)
//   get FIELD [loc=..]                       -> ok VALUE (a camera field such as zoom,
//                                                       gimbal_moving: 1 while the gimbal turns,
//                                                       or a field of a standard control's
//                                                       current value by its table name:
//                                                       ZOOM_ABSOLUTE, PANTILT_ABSOLUTE.1 for
//                                                       the tilt)
//   fault NAME [key=value ...] [loc=..]      -> ok     (see SimFaultCommand)
//   list                                     -> ok [LOC MODEL sn=.. fw=..] ...
// `loc=` picks the camera; it may be left out while only one camera is attached.
class SimControlInterpreter
{
public:
    explicit SimControlInterpreter(SimBus& bus);

    QString execute(const QString& line);

    struct Command
    {
        QStringList words;            // positional words after the command name
        QMap<QString, QString> args;  // key=value words
    };

private:
    QString attach(const Command& command);
    QString detach(const Command& command);
    QString set(const Command& command);
    QString get(const Command& command);
    QString fault(const Command& command);
    QString list(const Command& command);

    std::shared_ptr<SimCamera> target(const Command& command, QString& error) const;
    static QString setIdentity(SimCamera& camera, const QString& field, const QString& value);

    SimBus& m_bus;
};

}  // namespace vexa::pc::sim

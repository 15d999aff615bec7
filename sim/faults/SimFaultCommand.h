#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace vexa::pc::sim {

struct SimFaults;

// The fault switches in words, as the control socket's `fault NAME [key=value ...]` sets them.
// `count=N` makes a fault strike N times; without it, it strikes until `fault clear`.
//   delay ms=N                  replies are readable N ms after their request (0: at once)
//   drop [count=N]              replies are lost
//   corrupt kind=K [count=N]    K: crc16, crc8, receiver, request, length, sync
//   result value=N [count=N]    replies carry result byte N
//   short [bytes=N] [count=N]   replies lose their last N data bytes (default 1)
//   stall [unit=U] [sel=N] [req=R] [code=N] [count=N]    matching requests stall, and the
//                                request-error-code control reads N (default 1, not ready);
//                                U: ct, pu, xu; R: SET_CUR, GET_CUR, ... (default: any)
//   partial bytes=N [unit=U] [sel=N] [req=R] [count=N]   matching transfers move only N bytes
//   lose [unit=U] [sel=N] [req=R] [count=N]    matching requests are never answered: the
//                                transfer ends when the host gives up (a SET never arrives)
//   slow ms=N [unit=U] [sel=N] [req=R] [count=N]    matching requests are answered N ms late
//   unplug [unit=U] [sel=N] [req=R] [count=N]  the camera is pulled out during a matching
//                                request, which never completes
//   busy [on=0|1]               another program holds the video stream
//   packet_crc [seq=N] [count=N]   file packet N (any without seq=) goes out with a wrong
//                                  checksum, or is dropped as damaged when it comes in
//   packet_seq [seq=N] [count=N]   the camera sends the packet after N in place of packet N
//   stuck [on=0|1]              file transfers stop: no packet is stored or sent, no state moves
//   fail cmd=NAME [result=N] [count=N]   the named command answers result N (default 1); an
//                                upgrade-program command (ug_...) has its record's write stall
//   no_return [count=N]         the camera leaves the bus at a restart and does not come back
//   patch_fail [count=N]        the upgrade program's patch command ends failed
//   hang cmd=NAME [count=N]     the upgrade-program command (ug_...) is taken and never ends:
//                                its state stays busy and nothing is done
//   helper_fail [count=N]       a program the camera's shell starts (the old cameras' helper)
//                                does not run
//   stream_error [count=N]      isochronous video packets arrive with an error status, empty
//   stream_short [count=N]      video payloads lose half their data
//   stream_no_end [count=N]     frames whose last payload lacks the end-of-frame bit
//   stream_cut [count=N]        frames cut off after their first payload: the next frame
//                                starts (its frame id toggled) with no end of frame before it
//   stream_clock [on=0|1]       video payload headers of 12 bytes with PTS and SCR
//   clear                       every switch off
class SimFaultCommand
{
public:
    using Args = QMap<QString, QString>;

    static bool apply(SimFaults& faults, const QString& name, const Args& args, QString* error);
    static QStringList names();
};

}  // namespace vexa::pc::sim

#pragma once

#include <QThread>

namespace vexa::pc {

// Fetches one package from the cloud firmware service on a thread of its own. Only the kinds
// of its reports exist so far: start-up registers them for queued delivery.
class PkgDownloader : public QThread
{
public:
    // Kind of one report of notifyInfo.
    enum InfoType {
        Start = 0,      // value: package size in bytes, info: file name
        Progress = 1,   // value: bytes since the previous report
        Error = 2,      // info: message
        UpToDate = 3,   // the local package is already current
        Finished = 4,
    };
};

}  // namespace vexa::pc

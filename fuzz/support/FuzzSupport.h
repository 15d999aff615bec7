#pragma once

#include <QByteArray>
#include <QString>

namespace vexa::pc::fuzz {

// Once per process: a QCoreApplication (objects, sockets and queued calls need one) and a
// message handler that drops every line, since a run logs millions of refusals.
void initQt();

// Runs this thread's posted events, deferred deletes included, until none is left.
void drainEvents();
// The same without polling sockets and timers: for targets whose work is all queued calls.
void runPostedEvents();

// A folder of this process on the memory file system (/dev/shm) for the files a target
// writes, so that a run never waits on a disk. clear() empties it between inputs.
class ScratchDir
{
public:
    static QString path();
    static QString file(const QString& name);
    static bool write(const QString& name, const QByteArray& bytes);
    static void clear();
};

}  // namespace vexa::pc::fuzz

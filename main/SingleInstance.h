#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

namespace vexa::pc {

// One running application per data folder: two would share the settings, the firmware store
// and the upgrades' packages without knowing of each other. The first start holds a lock file
// in the data folder (a killed run's lock is taken over: its process is gone) and listens on a
// local socket named after the folder; a later start finds the lock held, asks the first
// through the socket to bring its window forward, and ends. Runs with data folders of their
// own (other users, tests with a home of their own) do not meet.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        Owner,        // this process is the data folder's application
        AnotherRuns,  // another process is; it has been asked to show its window
        Unchecked,    // the lock file could not be made: run, but as if not alone
    };

    explicit SingleInstance(const QString& dataDir, QObject* parent = nullptr);

    Claim claim();

signals:
    // A later start asked for the window.
    void raiseRequested();

private:
    void listen();
    bool askOwnerToRaise() const;

    const QString m_dataDir;
    const QString m_socketName;
    QLockFile m_lock;
    QLocalServer m_server;
};

}  // namespace vexa::pc

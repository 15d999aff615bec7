#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the interface thread, so that a desktop
// session that logs out, a Ctrl-C in the terminal or a closed terminal end the application the
// way closing its window does, instead of killing it with the settings not yet written and the
// cameras not released.
//
// The handler only writes the signal's number into a pipe that a socket notifier reads on the
// thread that built the object. Each handler is installed to run once: a second signal of the
// same kind, while a shut-down hangs, ends the process at once as it would without us. One
// instance per process; the previous handlers come back when it is destroyed.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or a handler could not be set up (the reason is logged).
    bool isInstalled() const { return m_installed; }

    // "SIGTERM", "SIGINT", "SIGHUP", or the number for any other signal.
    static QString nameOf(int signalNumber);

signals:
    void received(int signalNumber);

private:
    void readPending();
    void restoreHandlers();

    bool m_installed = false;
    QSocketNotifier* m_notifier = nullptr;
};

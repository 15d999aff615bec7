#include "main/TerminationSignals.h"

#include <QSocketNotifier>
#include <QtDebug>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's two ends. Written by the handler, which may only make async-signal-safe calls.
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[std::size(kSignals)];
bool g_handled[std::size(kSignals)] = {};

void onSignal(int number)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a signal that will be read: this one may be dropped.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

bool openPipe()
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) == 0)
        return true;
    qWarning() << "Termination signals are not handled: no pipe:" << std::strerror(errno);
    g_pipe[0] = g_pipe[1] = -1;
    return false;
}

void closePipe()
{
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (!openPipe())
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        // A signal the application was started to ignore (SIGHUP under nohup) stays ignored.
        struct sigaction current = {};
        if (::sigaction(kSignals[i], nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // Once only: a second signal finds the default action again and ends the process.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        if (::sigaction(kSignals[i], &action, &g_previous[i]) != 0) {
            qWarning() << "Termination signals are not handled:" << nameOf(kSignals[i])
                       << std::strerror(errno);
            restoreHandlers();
            return;
        }
        g_handled[i] = true;
    }
    m_installed = true;
}

TerminationSignals::~TerminationSignals()
{
    restoreHandlers();
    delete m_notifier;
    m_notifier = nullptr;
    closePipe();
}

void TerminationSignals::restoreHandlers()
{
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (g_handled[i])
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
        g_handled[i] = false;
    }
    m_installed = false;
}

void TerminationSignals::readPending()
{
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        emit received(byte);
}

QString TerminationSignals::nameOf(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QString::number(signalNumber);
    }
}

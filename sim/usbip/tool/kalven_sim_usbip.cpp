// kalven_sim_usbip: serves simulated KALVEN cameras as USB devices over USB/IP, so that a
// Linux host (or a guest under QEMU) attaches them with `usbip attach` and drives them with its
// own uvcvideo driver.
#include "sim/SimText.h"
#include "sim/bus/SimBackend.h"
#include "sim/control/SimTrace.h"
#include "sim/usbip/SimUsbIpServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMetaObject>

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <thread>

using vexa::pc::sim::SimBackend;
using vexa::pc::sim::SimUsbIpServer;

namespace {

// Ends the event loop on SIGINT or SIGTERM. The signals are blocked in every thread and taken
// here with sigwait; SIGUSR1 ends this thread when the program ends otherwise.
class SignalWaiter
{
public:
    SignalWaiter()
    {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        sigaddset(&m_signals, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
        m_thread = std::thread([this] {
            int signal = 0;
            sigwait(&m_signals, &signal);
            if (signal != SIGUSR1)
                QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                          Qt::QueuedConnection);
        });
    }
    ~SignalWaiter()
    {
        pthread_kill(m_thread.native_handle(), SIGUSR1);
        m_thread.join();
    }

private:
    sigset_t m_signals;
    std::thread m_thread;
};

bool listenOn(SimUsbIpServer& server, const QString& address, QString* error)
{
    if (address.startsWith(QLatin1String("unix:")))
        return server.listenUnix(address.mid(5), error);
    if (address.startsWith(QLatin1String("tcp:"))) {
        const QString hostPort = address.mid(4);
        const int colon = hostPort.lastIndexOf(QLatin1Char(':'));
        bool ok = colon > 0;
        const uint port = ok ? hostPort.mid(colon + 1).toUInt(&ok) : 0;
        if (ok && port <= 65535)
            return server.listenTcp(hostPort.left(colon), static_cast<uint16_t>(port), error);
    }
    *error = QStringLiteral("listen addresses are unix:PATH or tcp:IPV4:PORT, not %1").arg(address);
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    SignalWaiter signalWaiter;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kalven_sim_usbip"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves simulated KALVEN cameras as USB devices over USB/IP."));
    parser.addHelpOption();
    const QCommandLineOption cameras(
        QStringLiteral("cameras"),
        QStringLiteral("Cameras attached at start, as KALVEN_SIM: vuro,sela4k@0x14200000."),
        QStringLiteral("list"));
    const QCommandLineOption listen(
        QStringLiteral("listen"),
        QStringLiteral("unix:PATH or tcp:IPV4:PORT; may be repeated (default tcp:127.0.0.1:3240)."),
        QStringLiteral("address"));
    const QCommandLineOption control(
        QStringLiteral("control"),
        QStringLiteral("Control socket (the KALVEN_SIM_CONTROL command language)."),
        QStringLiteral("path"));
    const QCommandLineOption trace(QStringLiteral("trace"),
                                   QStringLiteral("Trace file (KALVEN_SIM_TRACE lines)."),
                                   QStringLiteral("file"));
    const QCommandLineOption frameRate(
        QStringLiteral("frame-rate"),
        QStringLiteral("Frames per second of the video (default 30)."), QStringLiteral("fps"),
        QStringLiteral("30.00003"));
    parser.addOptions({cameras, listen, control, trace, frameRate});
    parser.process(app);

    bool rateOk = false;
    const double fps = parser.value(frameRate).toDouble(&rateOk);
    if (!rateOk || !(fps > 0 && fps <= 1000)) {
        std::fprintf(stderr, "kalven_sim_usbip: --frame-rate takes 0 < fps <= 1000\n");
        return 2;
    }
    SimBackend backend;
    if (parser.isSet(trace) && !backend.bus().trace().setFile(parser.value(trace)))
        return 1;
    backend.attachList(parser.value(cameras));
    if (parser.isSet(control) && !backend.startControl(parser.value(control)))
        return 1;

    SimUsbIpServer server(backend.bus(), fps);
    QStringList addresses = parser.values(listen);
    if (addresses.isEmpty())
        addresses << QStringLiteral("tcp:127.0.0.1:3240");
    for (const QString& address : addresses) {
        QString error;
        if (!listenOn(server, address, &error)) {
            std::fprintf(stderr, "kalven_sim_usbip: %s\n", qPrintable(error));
            return 1;
        }
    }
    if (!server.start())
        return 1;
    std::printf("kalven_sim_usbip: serving on %s\n", qPrintable(addresses.join(QLatin1Char(' '))));
    std::fflush(stdout);
    const int status = QCoreApplication::exec();
    server.stop();
    return status;
}

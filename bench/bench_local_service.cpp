// The local HTTP service as the main window runs it, on a thread of its own, for
// run_local_service.py. Its data folder is the application-data location under XDG_DATA_HOME,
// whose settings the script writes (an address pool on loopback). Writes a 32 MiB package to
// the firmware store, hands pool addresses to the given number of cameras, prints
// "PACKAGE <name> <size>", "ADDRESSES <a> <b> ...", "LIMITS <per camera> <in all> <request ms>"
// (the service's bounds on its peers) and "PORT <n>" once it listens, and runs until its stdin
// closes.
#include "QuitOnStdinClose.h"
#include "package/BenchPackage.h"
#include "package/FirmwareImages.h"

#include "comm/GlobalParams.h"
#include "httpserver/HttpServer.h"
#include "httpserver/ServiceLimits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>

using namespace vexa::pc;
using bench::BenchPackage;
using bench::FirmwareImages;

namespace {

constexpr int kMiB = 1024 * 1024;

QString writePackage(const QString& store)
{
    const QByteArray camera = BenchPackage::cameraPackage(
        {{0, FirmwareImages::code(24 * kMiB, 41)}, {10, FirmwareImages::code(2 * kMiB, 42)}});
    const QByteArray package = BenchPackage::package(
        {{2, FirmwareImages::code(kMiB, 43)},
         {1, camera},
         {4, FirmwareImages::code(32 * kMiB - camera.size() - kMiB - 1024, 44)}});
    QDir().mkpath(store);
    QFile file(store + QLatin1Char('/') + BenchPackage::fileName());
    if (!file.open(QIODevice::WriteOnly) || file.write(package) != package.size())
        return QString();
    return QString::number(package.size());
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::AnyIPv4, 0);
    return probe.serverPort();
}

bool waitListening(quint16 port)
{
    for (int i = 0; i < 200; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(50))
            return true;
        QThread::msleep(20);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_local_service"));
    const int cameras = argc > 1 ? QByteArray(argv[1]).toInt() : 41;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString size = writePackage(data + QStringLiteral("/firmware"));
    if (size.isEmpty()) {
        qCritical() << "Cannot write the package under" << data;
        return 1;
    }
    QTextStream out(stdout);
    out << "PACKAGE " << BenchPackage::fileName() << ' ' << size << Qt::endl;
    QStringList addresses;
    for (int k = 0; k < cameras; ++k)
        addresses << GlobalParams::get().applyForAnIpAddr(
            QByteArray("bench-camera-") + QByteArray::number(k), true);
    out << "ADDRESSES " << addresses.join(QLatin1Char(' ')) << Qt::endl;
    const ServiceLimits limits = ServiceLimits::current();
    out << "LIMITS " << limits.connectionsPerPeer << ' ' << limits.connectionsInAll << ' '
        << limits.requestMs << Qt::endl;

    const quint16 port = freePort();
    GlobalParams::get().host_port = port;
    QThread serviceThread;
    auto* server = new HttpServer;
    server->moveToThread(&serviceThread);
    QObject::connect(&serviceThread, &QThread::started, server, &HttpServer::initServer);
    QObject::connect(&serviceThread, &QThread::finished, server, &QObject::deleteLater);
    serviceThread.start();
    if (!waitListening(port))
        return 1;

    const bench::QuitOnStdinClose quit(app);
    out << "PORT " << port << Qt::endl;
    const int result = app.exec();
    serviceThread.quit();
    serviceThread.wait();
    return result;
}

// The local HTTP service's request handling: the input is what a camera of the address pool
// sends on a TCP connection that the service's request mapper serves. The firmware store holds
// one verified package, so that queries and downloads find something.
#include "fuzz/support/FuzzSockets.h"
#include "fuzz/support/FuzzSupport.h"

#include "tests/package/TestBytes.h"
#include "tests/package/TestPackage.h"

#include "comm/GlobalParams.h"
#include "http/server/QHttpConnection.h"
#include "http/server/QHttpRequest.h"
#include "httpserver/HttpServerReqMapper.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>

#include <unistd.h>

using namespace qhttp;
using namespace qhttp::server;
using namespace vexa::pc;
using namespace vexa::pc::fuzz;
using vexa::pc::test::TestBytes;
using vexa::pc::test::TestPackage;

namespace {

// The address the pool grants the one camera: the pool is moved onto loopback.
constexpr const char* kCameraAddress = "127.0.0.10";

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool setUpDataFolder()
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(ScratchDir::file(QStringLiteral("home"))));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data + QStringLiteral("/config"));
    QDir().mkpath(data + QStringLiteral("/firmware"));
    QFile defaults(QStringLiteral(KALVEN_SOURCE_DIR "/config/kalven_macos.ini"));
    if (!defaults.open(QIODevice::ReadOnly))
        return false;
    QByteArray ini = defaults.readAll();
    ini.replace("host_ip_prefix=192.168.", "host_ip_prefix=127.0.");
    ini.replace("host_ip_seg_start=89", "host_ip_seg_start=0");
    ini.replace("host_ip_seg_end=128", "host_ip_seg_end=30");
    TestPackage package;
    package.version = QStringLiteral("1.0.5.1");
    package.modules = {{1, TestPackage::cameraPackage(
                               {{0, TestBytes::code(300, 21)}, {10, TestBytes::code(120, 23)}})},
                       {5, TestBytes::code(50, 24)}};
    return writeFile(data + QStringLiteral("/config/kalven_macos.ini"), ini)
           && writeFile(data + QStringLiteral("/firmware/") + package.fileName(), package.build());
}

bool setUpOnce()
{
    static const bool ready = setUpDataFolder()
                              && GlobalParams::get().applyForAnIpAddr("fuzz-camera", true)
                                     == QLatin1String(kCameraAddress);
    return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    if (!setUpOnce())
        std::abort();  // a harness that cannot set up would only report false coverage
    int peer = -1;
    int accepted = -1;
    if (!FuzzSockets::tcpPair(kCameraAddress, &peer, &accepted))
        return 0;
    QPointer<QHttpConnection> connection = new QHttpConnection(nullptr);
    bool closed = false;
    QObject::connect(connection, &QHttpConnection::disconnected, [&closed] { closed = true; });
    connection->onHandler([](QHttpRequest* request, QHttpResponse* response) {
        new HttpServerReqMapper(request, response);
    });
    connection->setSocketDescriptor(accepted, kBackendTcp);
    FuzzSockets::exchange(peer, QByteArray(reinterpret_cast<const char*>(data), int(size)),
                          [&closed] { return closed; });
    ::close(peer);
    if (connection)
        connection->killConnection();
    drainEvents();
    delete connection.data();
    return 0;
}

#include "tests/httpserver/ServiceRig.h"

#include "tests/package/TestBytes.h"
#include "tests/package/TestPackage.h"
#include "tests/support/TestSupport.h"

#include "comm/GlobalParams.h"
#include "httpserver/HttpServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace vexa::pc::test {

const QString kCameraAddress = QStringLiteral("127.0.0.10");
const QString kUnownedPoolAddress = QStringLiteral("127.0.1.10");

namespace {

// The default settings with the address pool moved onto loopback.
QByteArray loopbackSettings()
{
    QByteArray ini = readFile(sourceDir() + QStringLiteral("/config/kalven_macos.ini"));
    ini.replace("host_ip_prefix=192.168.", "host_ip_prefix=127.0.");
    ini.replace("host_ip_seg_start=89", "host_ip_seg_start=0");
    ini.replace("host_ip_seg_end=128", "host_ip_seg_end=30");
    return ini;
}

}  // namespace

void setUpServiceEnvironment()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QVERIFY(!usePrivateDataFolder(loopbackSettings()).isEmpty());
    QCOMPARE(GlobalParams::get().applyForAnIpAddr("camera-uuid-1", true), kCameraAddress);
}

quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::AnyIPv4, 0);
    return server.serverPort();
}

ServiceThread::ServiceThread(quint16 port)
    : m_port(port)
{
    GlobalParams::get().host_port = port;
    auto* server = new HttpServer;
    m_server = server;
    server->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::started, server, &HttpServer::initServer);
    QObject::connect(&m_thread, &QThread::finished, server, &QObject::deleteLater);
    m_thread.start();
}

ServiceThread::~ServiceThread()
{
    m_thread.quit();
    m_thread.wait();
}

void ServiceThread::onServiceThread(const std::function<void()>& change)
{
    QMetaObject::invokeMethod(m_server, change, Qt::BlockingQueuedConnection);
}

int ServiceThread::openConnections()
{
    int count = 0;
    onServiceThread(
        [this, &count] { count = static_cast<HttpServer*>(m_server)->openConnections(); });
    return count;
}

bool ServiceThread::waitListening(int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(1000))
            return true;
        QTest::qWait(20);
    }
    return false;
}

QString Store::directory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/firmware");
}

void Store::clear()
{
    QDir store(directory());
    for (const QString& name : store.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFileInfo info(store.filePath(name));
        if (info.isDir())
            QDir(info.filePath()).removeRecursively();
        else
            store.remove(name);
    }
}

QString Store::put(const QString& name, const QByteArray& bytes)
{
    const QString path = directory() + QLatin1Char('/') + name;
    return writeFile(path, bytes) ? path : QString();
}

QByteArray Store::read(const QString& name)
{
    return readFile(directory() + QLatin1Char('/') + name);
}

bool Store::exists(const QString& name)
{
    return QFileInfo(directory() + QLatin1Char('/') + name).isFile();
}

QByteArray Store::package(const QString& version, const QByteArray& buildType, int mainBytes)
{
    TestPackage package;
    package.version = version;
    package.buildType = buildType;
    // Camera module 0 (the main image) and 10 (the updater of the SSC platforms), which the
    // "Ugsys_" twin keeps.
    package.modules = {{1, TestPackage::cameraPackage({{0, TestBytes::code(mainBytes, 21)},
                                                       {3, TestBytes::code(800, 22)},
                                                       {10, TestBytes::code(1200, 23)}})},
                       {5, TestBytes::code(500, 24)}};
    return package.build();
}

QString Store::nameOf(const QString& version, const QString& status)
{
    return QStringLiteral("Kalven_vuro_2P_XB_E_SSC339G_%1_%2.bin").arg(version, status);
}

CameraPeer::CameraPeer(quint16 port)
    // PeerProcess starts scripts of tests/http; this one lives beside this file.
    : m_process(QStringLiteral("../httpserver/camera_peer.py"), {})
    , m_port(port)
{
}

QJsonObject CameraPeer::send(const QString& method, const QString& path, const QString& source,
                             const QString& body)
{
    QJsonObject request{{"port", m_port}, {"source", source}, {"method", method}, {"path", path}};
    if (!body.isNull())
        request.insert(QStringLiteral("body"), body);
    return exchange(request);
}

QJsonObject CameraPeer::sendRaw(const QByteArray& bytes, const QString& source)
{
    return exchange(
        {{"port", m_port}, {"source", source}, {"raw", QString::fromLatin1(bytes.toHex())}});
}

bool CameraPeer::hold(const QString& name, const QString& path, int count, const QString& source)
{
    const QJsonObject answer = exchange(
        {{"port", m_port}, {"source", source}, {"hold", name}, {"path", path}, {"count", count}});
    return answer.value(QStringLiteral("held")).toInt() == count;
}

QJsonObject CameraPeer::collect(const QString& name, int waitMs)
{
    return exchange({{"collect", name}, {"wait", waitMs / 1000.0}});
}

bool CameraPeer::drop(const QString& name)
{
    return exchange({{"drop", name}}).contains(QStringLiteral("dropped"));
}

QJsonObject CameraPeer::exchange(const QJsonObject& request)
{
    const QString line = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    const QStringList answers = linesWith(m_process.command({line}), QStringLiteral("ANSWER"));
    if (answers.size() != 1) {
        qWarning() << "camera peer:" << m_process.errorOutput();
        return {};
    }
    return QJsonDocument::fromJson(answers.first().toUtf8()).object();
}

QJsonObject CameraPeer::jsonBody(const QJsonObject& answer)
{
    return QJsonDocument::fromJson(answer.value(QStringLiteral("body")).toString().toUtf8())
        .object();
}

}  // namespace vexa::pc::test

// Which connections the local HTTP service keeps: strangers are closed as soon as they are
// accepted, cameras of the pool get a few connections each and the service a bounded number in
// all, and a connection that brings no request head in time is closed. Real sockets from
// loopback source addresses stand for the peers.
#include "tests/httpserver/ServiceRig.h"

#include "comm/GlobalParams.h"
#include "httpserver/ServiceLimits.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace vexa::pc;
using namespace vexa::pc::test;

namespace {

constexpr int kHeadMs = 6000;
using Sockets = std::vector<std::unique_ptr<QTcpSocket>>;

}  // namespace

class TestHttpServiceGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void strangersAreClosedAtOnce_data();
    void strangersAreClosedAtOnce();
    void fewConnectionsPerCamera();
    void boundedConnectionsInAll();
    void requestHeadHasADeadline();
    void requestBodyHasADeadline();

private:
    std::unique_ptr<QTcpSocket> connectFrom(const QString& source);
    // Waits up to `ms` for the service to close the connection.
    static bool closedWithin(QTcpSocket& socket, int ms);
    // Sends a liveness request on a fresh connection and returns the answer's status line.
    QByteArray ask(const QString& source);

    std::unique_ptr<ServiceThread> m_service;
    Sockets m_open;
};

void TestHttpServiceGuard::initTestCase()
{
    setUpServiceEnvironment();
    ServiceLimits limits;
    limits.requestMs = kHeadMs;
    ServiceLimits::set(limits);
    m_service = std::make_unique<ServiceThread>(freePort());
    QVERIFY(m_service->waitListening());
}

void TestHttpServiceGuard::cleanup()
{
    m_open.clear();
    // The next test starts once the service has seen the closes and counted them down.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->openConnections(), 0, 10000);
}

void TestHttpServiceGuard::cleanupTestCase()
{
    m_service.reset();
    ServiceLimits::reset();
}

std::unique_ptr<QTcpSocket> TestHttpServiceGuard::connectFrom(const QString& source)
{
    auto socket = std::make_unique<QTcpSocket>();
    if (!socket->bind(QHostAddress(source), 0))
        qWarning() << "cannot bind" << source;
    socket->connectToHost(QHostAddress::LocalHost, m_service->port());
    socket->waitForConnected(5000);
    return socket;
}

bool TestHttpServiceGuard::closedWithin(QTcpSocket& socket, int ms)
{
    return QTest::qWaitFor(
        [&socket] { return socket.state() == QAbstractSocket::UnconnectedState; }, ms);
}

QByteArray TestHttpServiceGuard::ask(const QString& source)
{
    std::unique_ptr<QTcpSocket> socket = connectFrom(source);
    socket->write("GET /common?cmd=1 HTTP/1.1\r\nHost: camera\r\n\r\n");
    if (!QTest::qWaitFor(
            [&socket] {
                return socket->canReadLine() || socket->state() != QAbstractSocket::ConnectedState;
            },
            5000))
        return QByteArray("no answer");
    return socket->readLine().trimmed();
}

void TestHttpServiceGuard::strangersAreClosedAtOnce_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("not a pool address") << "127.0.0.77";
    QTest::newRow("pool address nobody holds") << kUnownedPoolAddress;
}

// Hundreds of idle connections from a stranger hold nothing: each is closed before it sends a
// byte, and the camera is answered all along.
void TestHttpServiceGuard::strangersAreClosedAtOnce()
{
    QFETCH(QString, source);
    for (int i = 0; i < 400; ++i)
        m_open.push_back(connectFrom(source));
    QElapsedTimer clock;
    clock.start();
    for (auto& socket : m_open)
        QVERIFY(closedWithin(*socket, 2000));
    QVERIFY(clock.elapsed() < kHeadMs);
    QCOMPARE(ask(kCameraAddress), QByteArray("HTTP/1.1 200 OK"));
}

void TestHttpServiceGuard::fewConnectionsPerCamera()
{
    const int perPeer = ServiceLimits::current().connectionsPerPeer;
    for (int i = 0; i < perPeer; ++i)
        m_open.push_back(connectFrom(kCameraAddress));
    auto extra = connectFrom(kCameraAddress);
    QVERIFY(closedWithin(*extra, kHeadMs / 2));
    for (auto& socket : m_open)
        QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
    // One of them ends: there is room for one more.
    m_open.front()->disconnectFromHost();
    m_open.erase(m_open.begin());
    QTRY_COMPARE_WITH_TIMEOUT(m_service->openConnections(), perPeer - 1, 10000);
    QCOMPARE(ask(kCameraAddress), QByteArray("HTTP/1.1 200 OK"));
}

void TestHttpServiceGuard::boundedConnectionsInAll()
{
    const ServiceLimits limits = ServiceLimits::current();
    const int cameras = limits.connectionsInAll / limits.connectionsPerPeer;
    QStringList addresses{kCameraAddress};
    for (int k = 1; k <= cameras; ++k)
        addresses << GlobalParams::get().applyForAnIpAddr(
            QByteArray("guard-camera-") + QByteArray::number(k), true);
    QVERIFY(!addresses.contains(QString()));
    for (int k = 0; k < cameras; ++k) {
        for (int i = 0; i < limits.connectionsPerPeer; ++i)
            m_open.push_back(connectFrom(addresses.at(k)));
    }
    // A camera with no connection yet finds the service full.
    auto extra = connectFrom(addresses.last());
    QVERIFY(closedWithin(*extra, kHeadMs / 2));
    for (auto& socket : m_open)
        QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
    m_open.clear();
    QVERIFY(QTest::qWaitFor([&] { return ask(addresses.last()) == "HTTP/1.1 200 OK"; }, 2000));
}

void TestHttpServiceGuard::requestHeadHasADeadline()
{
    QElapsedTimer clock;
    clock.start();
    auto idle = connectFrom(kCameraAddress);
    auto slow = connectFrom(kCameraAddress);
    slow->write("GET /common?cmd=1 HTTP/1.1\r\n");
    // Still open half way to the deadline (a plain wait: a wait for a condition is stretched on
    // slow builds, and this one must end before the deadline).
    QTest::qWait(kHeadMs / 2);
    QCOMPARE(idle->state(), QAbstractSocket::ConnectedState);
    // A head in time is answered meanwhile.
    QCOMPARE(ask(kCameraAddress), QByteArray("HTTP/1.1 200 OK"));
    while (slow->state() == QAbstractSocket::ConnectedState && clock.elapsed() < 3 * kHeadMs) {
        slow->write("X-Pad: 1\r\n");
        QTest::qWait(200);
    }
    QVERIFY(closedWithin(*idle, kHeadMs));
    QVERIFY(closedWithin(*slow, kHeadMs));
    // The deadline's timer is a coarse one: it may strike up to 5 % early.
    QVERIFY(clock.elapsed() >= kHeadMs * 9 / 10);
    QVERIFY(clock.elapsed() < 3 * kHeadMs);
}

// Progress reports whose bodies trickle in a byte at a time, from every connection a camera may
// hold: each is closed at the deadline of a whole request, as a trickling head is, and the
// camera can be answered again.
void TestHttpServiceGuard::requestBodyHasADeadline()
{
    const int perPeer = ServiceLimits::current().connectionsPerPeer;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < perPeer; ++i) {
        m_open.push_back(connectFrom(kCameraAddress));
        m_open.back()->write("POST / HTTP/1.1\r\nHost: camera\r\nContent-Length: 100\r\n\r\n{");
    }
    const auto anyOpen = [this] {
        return std::any_of(m_open.begin(), m_open.end(), [](const auto& socket) {
            return socket->state() == QAbstractSocket::ConnectedState;
        });
    };
    while (anyOpen() && clock.elapsed() < 3 * kHeadMs) {
        for (auto& socket : m_open) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(" ");
        }
        QTest::qWait(200);
    }
    QVERIFY(!anyOpen());
    // The deadline's timer is a coarse one: it may strike up to 5 % early.
    QVERIFY(clock.elapsed() >= kHeadMs * 9 / 10);
    QVERIFY(clock.elapsed() < 3 * kHeadMs);
    for (auto& socket : m_open)
        QVERIFY(!socket->canReadLine());
    QVERIFY(QTest::qWaitFor([&] { return ask(kCameraAddress) == "HTTP/1.1 200 OK"; }, 2000));
}

QTEST_GUILESS_MAIN(TestHttpServiceGuard)
#include "tst_httpserviceguard.moc"

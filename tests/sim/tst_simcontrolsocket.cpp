#include "sim/bus/SimBackend.h"
#include "sim/camera/SimCamera.h"
#include "sim/control/SimControlServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vexa::pc::sim;
using vexa::pc::platform::UsbDeviceRef;

namespace {

// A client of the control socket that asks one line at a time.
class Client
{
public:
    explicit Client(const QString& name) { m_socket.connectToServer(name); }
    bool connected() { return m_socket.waitForConnected(5000); }

    QString ask(const QByteArray& line)
    {
        m_socket.write(line + '\n');
        m_socket.waitForBytesWritten(5000);
        return readLine();
    }

    QString readLine()
    {
        while (!m_socket.canReadLine()) {
            if (!m_socket.waitForReadyRead(5000))
                return QStringLiteral("<no answer>");
        }
        return QString::fromUtf8(m_socket.readLine()).trimmed();
    }

    QLocalSocket& socket() { return m_socket; }

private:
    QLocalSocket m_socket;
};

// Connects with a plain socket, sends `bytes`, closes the sending side and reads until the
// server closes; what it answered, or "<no connection>" / "<no end>" after 5 s.
QByteArray askThenHalfClose(const QString& name, const QByteArray& bytes)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()
        || ::shutdown(fd, SHUT_WR) != 0) {
        ::close(fd);
        return "<no connection>";
    }
    QByteArray answer;
    QDeadlineTimer deadline(5000);
    for (;;) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, int(deadline.remainingTime())) <= 0) {
            answer += "<no end>";
            break;
        }
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        answer.append(buffer, int(got));
    }
    ::close(fd);
    return answer;
}

}  // namespace

class TestSimControlSocket : public QObject
{
    Q_OBJECT

private slots:
    void attachesAndDetachesWhileTheMonitorListens()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("control"));
        qputenv(SimBackend::kControlEnv, name.toLocal8Bit());
        qputenv(SimBackend::kCamerasEnv, "sela");
        const auto backend = SimBackend::fromEnvironment();
        qunsetenv(SimBackend::kControlEnv);
        qunsetenv(SimBackend::kCamerasEnv);

        QMutex mutex;
        QStringList events;
        backend->bus().startMonitor([&](const UsbDeviceRef& ref, bool arrived) {
            QMutexLocker locker(&mutex);
            events << QStringLiteral("%1%2").arg(arrived ? '+' : '-').arg(ref.locationId, 0, 16);
        });
        auto seen = [&] {
            QMutexLocker locker(&mutex);
            return events;
        };

        Client client(name);
        QVERIFY(client.connected());
        QCOMPARE(client.ask("attach vuro4k loc=0x14200000 sn=KVU4TEST000001"),
                 QStringLiteral("ok 0x14200000"));
        QCOMPARE(client.ask("list"),
                 QStringLiteral("ok [0x14100000 sela sn=KSEL0336592896 fw=1.1.6.9] "
                                "[0x14200000 vuro4k sn=KVU4TEST000001 fw=2.0.4.31]"));
        QCOMPARE(client.ask("set zoom 300 loc=0x14200000"), QStringLiteral("ok"));
        QCOMPARE(backend->bus().camera(0x14200000)->field(SimField::Zoom), 300);
        QCOMPARE(client.ask("fault drop count=1 loc=0x14200000"), QStringLiteral("ok"));
        QVERIFY(backend->bus().camera(0x14200000)->faults().dropReplies.isActive());
        QCOMPARE(client.ask("detach 0x14100000"), QStringLiteral("ok"));
        QCOMPARE(client.ask("detach 0x14100000"), QStringLiteral("error no camera at 0x14100000"));
        QTRY_COMPARE(seen(), QStringList({"+14100000", "+14200000", "-14100000"}));

        // Two lines in one write get two answers, in order.
        QCOMPARE(client.ask("list\nbogus"),
                 QStringLiteral("ok [0x14200000 vuro4k sn=KVU4TEST000001 fw=2.0.4.31]"));
        QCOMPARE(
            client.readLine(),
            QStringLiteral("error unknown command bogus (attach, detach, set, get, fault, list)"));
        backend->bus().stopMonitor();
    }

    void refusesOverlongLines()
    {
        QTemporaryDir dir;
        SimBackend backend;
        const QString name = dir.filePath(QStringLiteral("control"));
        QVERIFY(backend.startControl(name));
        Client client(name);
        QVERIFY(client.connected());
        QCOMPARE(client.ask(QByteArray(SimControlServer::kMaxLineLength + 10, 'a')),
                 QStringLiteral("error line too long"));
        QTRY_COMPARE(client.socket().state(), QLocalSocket::UnconnectedState);
    }

    // Clients that send their commands and then close their sending side (a shell's `nc -N`,
    // `socat` at the end of its input) still get every answer before the end.
    void answersAClientThatHalfCloses_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("one command") << QByteArray("list\n") << QByteArray("ok\n");
        QTest::newRow("two commands")
            << QByteArray("attach sela\nlist\n")
            << QByteArray("ok 0x14100000\nok [0x14100000 sela sn=KSEL0336592896 fw=1.1.6.9]\n");
        QTest::newRow("overlong line") << QByteArray(SimControlServer::kMaxLineLength + 10, 'a')
                                       << QByteArray("error line too long\n");
    }

    void answersAClientThatHalfCloses()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, answer);
        QTemporaryDir dir;
        SimBackend backend;
        const QString name = dir.filePath(QStringLiteral("control"));
        QVERIFY(backend.startControl(name));
        QCOMPARE(askThenHalfClose(name, sent), answer);
    }

    void leavesAnythingButAStaleSocketAlone()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("control"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
        file.close();
        SimBackend backend;
        QVERIFY(!backend.startControl(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
    }

    void replacesAStaleSocketButNotALiveOne()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("control"));
        {
            SimBackend first;
            QVERIFY(first.startControl(name));
            first.bus().attach(SimCameraConfig());
            SimBackend second;
            QVERIFY(!second.startControl(name));  // the first one still answers
            Client client(name);
            QVERIFY(client.connected());
            QCOMPARE(client.ask("list"),
                     QStringLiteral("ok [0x14100000 vuro sn=KVUR0336592896 fw=1.3.8.15]"));
        }

        // A socket file whose process is gone: bound, never listened on, closed.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(name);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
        QVERIFY(QFile::exists(name));
        SimBackend third;
        QVERIFY(third.startControl(name));
        Client client(name);
        QVERIFY(client.connected());
        QCOMPARE(client.ask("list"), QStringLiteral("ok"));
    }
};

QTEST_GUILESS_MAIN(TestSimControlSocket)
#include "tst_simcontrolsocket.moc"

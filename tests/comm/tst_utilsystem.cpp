#include "comm/Util.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxHidDevices.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <ctime>

using vexa::pc::Util;
namespace platform = vexa::pc::platform;

namespace {

qint64 threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The linux backend with its HID listing pointed at a fake sysfs tree.
class FakeHidBackend final : public platform::Backend
{
public:
    explicit FakeHidBackend(const QString& hidRoot)
        : m_hid(hidRoot)
    {
    }
    QString name() const override { return QStringLiteral("linux-fake-hid"); }
    platform::UsbBus& usbBus() override { return m_linux->usbBus(); }
    platform::Capture& capture() override { return m_linux->capture(); }
    platform::HidDevices& hidDevices() override { return m_hid; }

private:
    std::shared_ptr<platform::Backend> m_linux = platform::createLinuxBackend();
    platform::LinuxHidDevices m_hid;
};

// Waits with delayMs on a thread of its own, which the test may ask to quit meanwhile.
class DelayThread : public QThread
{
public:
    std::atomic<bool> waiting{false};
    qint64 elapsedMs = 0;
    qint64 cpuMs = 0;

protected:
    void run() override
    {
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuStart = threadCpuMs();
        waiting = true;
        Util::delayMs(400, 20);
        cpuMs = threadCpuMs() - cpuStart;
        elapsedMs = clock.elapsed();
    }
};

}  // namespace

class TestUtilSystem : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { platform::installBackend(nullptr); }

    void localAddressesAndSegments()
    {
        const QList<QString> addresses = Util::getLocalIpList();
        const QList<QString> segments = Util::getLocalIpSegs();
        QCOMPARE(segments.size(), addresses.size());
        for (int i = 0; i < addresses.size(); ++i) {
            QCOMPARE(QHostAddress(addresses[i]).protocol(), QAbstractSocket::IPv4Protocol);
            QCOMPARE(segments[i].count(QLatin1Char('.')), 2);
            QCOMPARE(addresses[i].left(segments[i].size() + 1), segments[i] + QLatin1Char('.'));
        }
        if (addresses.contains(QStringLiteral("127.0.0.1")))
            QVERIFY(segments.contains(QStringLiteral("127.0.0")));
    }

    void delayReturnsAfterItsTimeHandlingEvents()
    {
        bool fired = false;
        QTimer::singleShot(30, this, [&fired] { fired = true; });
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuStart = threadCpuMs();
        Util::delayMs(300, 100);
        const qint64 cpu = threadCpuMs() - cpuStart;
        QVERIFY(clock.elapsed() >= 300);
        QVERIFY(fired);
        // A busy wait would burn the whole 300 ms.
        QVERIFY2(cpu < 75, qPrintable(QStringLiteral("%1 ms of CPU").arg(cpu)));
    }

    void delayOfNothingReturnsAtOnce()
    {
        QElapsedTimer clock;
        clock.start();
        Util::delayMs(0, 100);
        Util::delayMs(-5, 100);
        QVERIFY(clock.elapsed() < 100);
    }

    void delayLastsWhileItsThreadIsAskedToQuit()
    {
        DelayThread thread;
        thread.start();
        QTRY_VERIFY(thread.waiting);
        thread.exit(0);
        QVERIFY(thread.wait(5000));
        QVERIFY(thread.elapsedMs >= 400);
        QVERIFY2(thread.cpuMs < 100, qPrintable(QStringLiteral("%1 ms of CPU").arg(thread.cpuMs)));
    }

    void hidDevicesComeFromThePlatform()
    {
        QTemporaryDir tree;
        QDir root(tree.path());
        QVERIFY(root.mkpath(QStringLiteral("0003:1234:5678.0001")));
        QFile uevent(root.filePath(QStringLiteral("0003:1234:5678.0001/uevent")));
        QVERIFY(uevent.open(QIODevice::WriteOnly));
        uevent.write("HID_ID=0003:00001234:00005678\n");
        uevent.close();
        platform::installBackend(std::make_shared<FakeHidBackend>(tree.path()));
        QCOMPARE(Util::findHidDevice(), QVector<quint32>{0x56781234u});
    }

    void resizeImage_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("ok");
        QTest::newRow("png, aspect ignored") << "source.png"
                                             << "out.png" << 10 << 30 << true;
        QTest::newRow("jpeg by suffix") << "source.png"
                                        << "out.JPG" << 8 << 8 << true;
        QTest::newRow("missing source") << "missing.png"
                                        << "out.png" << 10 << 10 << false;
        QTest::newRow("missing target folder") << "source.png"
                                               << "no-such-folder/out.png" << 10 << 10 << false;
        QTest::newRow("source not an image") << "not-an-image.png"
                                             << "out.png" << 10 << 10 << false;
        QTest::newRow("unknown target format") << "source.png"
                                               << "kept.unknownformat" << 10 << 10 << false;
        QTest::newRow("empty size") << "source.png"
                                    << "kept.png" << 0 << 10 << false;
    }

    void resizeImage()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(dir.filePath(QStringLiteral("source.png"))));
        QFile notAnImage(dir.filePath(QStringLiteral("not-an-image.png")));
        QVERIFY(notAnImage.open(QIODevice::WriteOnly));
        notAnImage.write("plain text");
        notAnImage.close();
        // A file already at the target must survive a failed resize unchanged.
        const QByteArray before("previous content");
        for (const QString& name :
             {QStringLiteral("kept.unknownformat"), QStringLiteral("kept.png")}) {
            QFile kept(dir.filePath(name));
            QVERIFY(kept.open(QIODevice::WriteOnly));
            kept.write(before);
        }

        const QString targetPath = dir.filePath(target);
        QCOMPARE(Util::resizeImage(dir.filePath(source), targetPath, width, height), ok);
        if (ok) {
            const QImage result(targetPath);
            QCOMPARE(result.size(), QSize(width, height));
        } else if (QFile::exists(targetPath)) {
            QFile kept(targetPath);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), before);
        }
    }
};

QTEST_GUILESS_MAIN(TestUtilSystem)
#include "tst_utilsystem.moc"

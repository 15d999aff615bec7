#include "comm/GlobalParams.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using vexa::pc::GlobalParams;
using vexa::pc::IpAddrInfo;

namespace {

QList<QString> segmentsOf(const QList<QString>& ips)
{
    QList<QString> segs;
    for (const QString& ip : ips)
        segs.append(ip.left(ip.lastIndexOf(QLatin1Char('.'))));
    return segs;
}

}  // namespace

// The pool inside GlobalParams, fed with local addresses that the test sets.
class TestIpAddrPool : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_count = 0;
    QList<QString> m_localIps;

    std::unique_ptr<GlobalParams> makeParams(const QByteArray& ini = QByteArray())
    {
        const QString path = m_dir.filePath(QStringLiteral("p%1.ini").arg(++m_count));
        if (!ini.isEmpty())
            vexa::pc::test::writeFile(path, ini);
        GlobalParams::LocalAddresses local{[this] { return m_localIps; },
                                           [this] { return segmentsOf(m_localIps); }};
        return std::make_unique<GlobalParams>(path, local);
    }

    // Reserves the whole pool for other cameras, then frees it again (owners kept).
    static QStringList reserveAll(GlobalParams& params, int count)
    {
        QStringList ips;
        for (int i = 0; i < count; ++i)
            ips.append(params.applyForAnIpAddr("other" + QByteArray::number(i), true));
        for (const QString& ip : ips)
            params.releaseAnIpAddr(ip);
        return ips;
    }

private slots:
    void init() { m_localIps.clear(); }

    void building_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QList<QString>>("localIps");
        QTest::addColumn<QStringList>("firstAndLast");
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("existed");

        QTest::newRow("defaults") << QByteArray() << QList<QString>{"10.0.0.5"}
                                  << QStringList{"192.168.89.10", "192.168.108.10"} << 20
                                  << QStringList();
        QTest::newRow("two local segments in range")
            << QByteArray() << QList<QString>{"192.168.90.5", "192.168.95.20", "127.0.0.1"}
            << QStringList{"192.168.89.10", "192.168.110.10"} << 22
            << QStringList{"192.168.90.10", "192.168.95.10"};
        QTest::newRow("range shorter than the pool")
            << QByteArray("[local_server]\nhost_ip_seg_start=120\nhost_ip_seg_end=124\n")
            << QList<QString>() << QStringList{"192.168.120.10", "192.168.124.10"} << 5
            << QStringList();
        QTest::newRow("start above end gives one record")
            << QByteArray("[local_server]\nhost_ip_seg_start=130\nhost_ip_seg_end=128\n")
            << QList<QString>() << QStringList{"192.168.130.10", "192.168.130.10"} << 1
            << QStringList();
        QTest::newRow("other prefix")
            << QByteArray("[local_server]\nhost_ip_prefix=10.1.\nhost_ip_seg_start=0\n")
            << QList<QString>{"10.1.0.20"} << QStringList{"10.1.0.10", "10.1.20.10"} << 21
            << QStringList{"10.1.0.10"};
    }

    void building()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QList<QString>, localIps);
        QFETCH(QStringList, firstAndLast);
        QFETCH(int, size);
        QFETCH(QStringList, existed);
        m_localIps = localIps;
        auto params = makeParams(ini);
        // Hand out every record to see the pool in order.
        QStringList handed;
        for (int i = 0; i < 40; ++i) {
            const QString ip = params->applyForAnIpAddr("cam" + QByteArray::number(i), true);
            if (ip.isNull())
                break;
            handed.append(ip);
        }
        QCOMPARE(handed.size(), size);
        QCOMPARE(handed.first(), firstAndLast.first());
        QCOMPARE(handed.last(), firstAndLast.last());
        // Records of local segments may be deleted; the others never.
        for (const QString& ip : handed)
            params->deleteAnIpAddr(ip);
        for (const QString& ip : existed)
            QVERIFY2(!params->isOwnedIpAddr(ip), qPrintable(ip));
        const int kept = static_cast<int>(
            std::count_if(handed.cbegin(), handed.cend(),
                          [&params](const QString& ip) { return params->isOwnedIpAddr(ip); }));
        QCOMPARE(kept, size - existed.size());
    }

    void sameOwnerGetsItsAddressBack()
    {
        auto params = makeParams();
        const QString first = params->applyForAnIpAddr("camA", true);
        QCOMPARE(first, QStringLiteral("192.168.89.10"));
        QCOMPARE(params->applyForAnIpAddr("camA", true), first);
        QCOMPARE(params->applyForAnIpAddr("camB", true), QStringLiteral("192.168.90.10"));
        params->releaseAnIpAddr(first);
        // camC takes the next never-owned record, not camA's reserved one.
        QCOMPARE(params->applyForAnIpAddr("camC", true), QStringLiteral("192.168.91.10"));
        QCOMPARE(params->applyForAnIpAddr("camA", true), first);
    }

    void reservedRecordsAreTakenOverWhenNothingElseIsFree()
    {
        auto params = makeParams();
        const QStringList ips = reserveAll(*params, 20);
        QCOMPARE(params->applyForAnIpAddr("newcomer", true), ips.first());
        QCOMPARE(params->applyForAnIpAddr("other0", true), ips.at(1));  // lost its own
    }

    void fullPoolGivesNull()
    {
        auto params = makeParams();
        for (int i = 0; i < 20; ++i)
            QVERIFY(!params->applyForAnIpAddr("cam" + QByteArray::number(i), true).isNull());
        QVERIFY(params->applyForAnIpAddr("one too many", true).isNull());
    }

    void reservingWithoutUse()
    {
        auto params = makeParams();
        const QString ip = params->applyForAnIpAddr("camA", false);
        QVERIFY(params->isOwnedIpAddr(ip));
        QCOMPARE(params->applyForAnIpAddr("camB", true), QStringLiteral("192.168.90.10"));
    }

    void emptyOwnerMatchesFirstUnownedRecord()
    {
        auto params = makeParams();
        const QString ip = params->applyForAnIpAddr(QByteArray(""), true);
        QCOMPARE(ip, QStringLiteral("192.168.89.10"));
        QVERIFY(!params->isOwnedIpAddr(ip));
        // In use nevertheless: the next camera gets another record.
        QCOMPARE(params->applyForAnIpAddr("camA", true), QStringLiteral("192.168.90.10"));
    }

    void releaseOfUnknownAddressChangesNothing()
    {
        auto params = makeParams();
        const QString ip = params->applyForAnIpAddr("camA", true);
        params->releaseAnIpAddr(QStringLiteral("10.9.9.9"));
        m_localIps = {};
        QCOMPARE(params->getLocalJustRemovedIps().size(), 1);  // still in use
        params->releaseAnIpAddr(ip);
        QCOMPARE(params->getLocalJustRemovedIps().size(), 0);
    }

    void justAddedAddress()
    {
        auto params = makeParams();
        m_localIps = {"10.0.0.3", "192.168.93.20"};
        IpAddrInfo found = params->getLocalJustAddedIp();
        QCOMPARE(found.ip, QStringLiteral("192.168.93.10"));
        QCOMPARE(found.inUse, false);

        QCOMPARE(params->applyForAnIpAddr("camA", true), QStringLiteral("192.168.89.10"));
        for (int i = 0; i < 4; ++i)  // 90 to 93 in use
            params->applyForAnIpAddr("c" + QByteArray::number(i), true);
        QVERIFY(params->getLocalJustAddedIp().ip.isNull());
        m_localIps.append(QStringLiteral("192.168.88.20"));
        found = params->getLocalJustAddedIp();
        QCOMPARE(found.ip, QStringLiteral("192.168.88.10"));
        QVERIFY(found.owner.isNull());
        QCOMPARE(found.existed, false);
        m_localIps = {"192.168.93.5", "172.16.93.20"};  // not ".20", other prefix
        QVERIFY(params->getLocalJustAddedIp().ip.isNull());
    }

    void justRemovedAddresses()
    {
        auto params = makeParams();
        const QString a = params->applyForAnIpAddr("camA", true);  // .89
        const QString b = params->applyForAnIpAddr("camB", true);  // .90
        params->applyForAnIpAddr("camC", false);                   // reserved only
        m_localIps = {"192.168.89.20"};
        const QList<IpAddrInfo> gone = params->getLocalJustRemovedIps();
        QCOMPARE(gone.size(), 1);
        QCOMPARE(gone.first().ip, b);
        QCOMPARE(gone.first().owner, QByteArray("camB"));
        Q_UNUSED(a)
    }

    void aging_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("owned");
        QTest::addColumn<int>("idleMs");
        QTest::newRow("released, not aged") << 0 << true << 0;
        QTest::newRow("one step") << 1 << true << 500;
        QTest::newRow("359 steps keep the owner") << 359 << true << 179500;
        QTest::newRow("360 steps drop it") << 360 << false << 0;
        QTest::newRow("aging stops without an owner") << 400 << false << 0;
    }

    void aging()
    {
        QFETCH(int, steps);
        QFETCH(bool, owned);
        QFETCH(int, idleMs);
        auto params = makeParams();
        const QString ip = params->applyForAnIpAddr("camA", true);
        params->releaseAnIpAddr(ip);
        const QString inUse = params->applyForAnIpAddr("camB", true);
        for (int i = 0; i < steps; ++i)
            params->updateGlobalParams();
        QCOMPARE(params->isOwnedIpAddr(ip), owned);
        // The record as the pool holds it, read back through its computer-side address.
        m_localIps = {QStringLiteral("192.168.89.20")};
        const IpAddrInfo record = params->getLocalJustAddedIp();
        QCOMPARE(record.ip, ip);
        QCOMPARE(record.idleMs, idleMs);
        QCOMPARE(record.owner, owned ? QByteArray("camA") : QByteArray());
        QCOMPARE(record.owner.isNull(), !owned);
        QVERIFY(params->isOwnedIpAddr(inUse));  // records in use never age
        // Without its owner the address is a free record again: the first to be handed out.
        QCOMPARE(params->applyForAnIpAddr("camC", true) == ip, !owned);
    }

    void takingAgainResetsTheIdleTime()
    {
        auto params = makeParams();
        const QString ip = params->applyForAnIpAddr("camA", true);
        params->releaseAnIpAddr(ip);
        for (int i = 0; i < 300; ++i)
            params->updateGlobalParams();
        params->applyForAnIpAddr("camA", true);
        params->releaseAnIpAddr(ip);
        for (int i = 0; i < 300; ++i)
            params->updateGlobalParams();
        QVERIFY(params->isOwnedIpAddr(ip));
    }

    void ownedQuery()
    {
        auto params = makeParams();
        QVERIFY(!params->isOwnedIpAddr(QStringLiteral("192.168.89.10")));  // never owned
        QVERIFY(!params->isOwnedIpAddr(QStringLiteral("192.168.89.20")));  // not a pool address
        const QString ip = params->applyForAnIpAddr("camA", true);
        QVERIFY(params->isOwnedIpAddr(ip));
        params->releaseAnIpAddr(ip);
        QVERIFY(params->isOwnedIpAddr(ip));  // held before: still reserved for it
    }

    void concurrentPoolUse()
    {
        auto params = makeParams();
        QList<QThread*> threads;
        for (int t = 0; t < 4; ++t) {
            threads.append(QThread::create([&params, t] {
                const QByteArray owner = "cam" + QByteArray::number(t);
                for (int i = 0; i < 2000; ++i) {
                    const QString ip = params->applyForAnIpAddr(owner, true);
                    params->releaseAnIpAddr(ip);
                    if (t == 0)
                        params->updateGlobalParams();
                    params->isOwnedIpAddr(ip);
                }
            }));
            threads.last()->start();
        }
        for (QThread* thread : threads) {
            QVERIFY(thread->wait(30000));
            delete thread;
        }
        QStringList ips;
        for (int t = 0; t < 4; ++t)
            ips.append(params->applyForAnIpAddr("cam" + QByteArray::number(t), true));
        ips.removeDuplicates();
        QCOMPARE(ips.size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestIpAddrPool)
#include "tst_ipaddrpool.moc"

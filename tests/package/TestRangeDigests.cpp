#include "package/RangeDigests.h"

#include "comm/Util.h"
#include "tests/package/LogCapture.h"
#include "tests/package/TestBytes.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <system_error>
#include <thread>

using namespace vexa::pc;
using namespace vexa::pc::test;

namespace {

using Kind = RangeDigests::Kind;

struct Wanted
{
    Kind kind;
    qint64 offset;
    qint64 length;
};

constexpr int kFileSize = 50000;

// Ranges laid out as a package lays them: a digest over all data, a checksum per module, a
// digest over a container inside one module and one per part of it; besides those, ranges
// that share their start or end, an empty range, a range of one byte and a gap no range holds.
const QList<Wanted> kPackageLike = {
    {Kind::Md5, 1024, kFileSize - 1024},
    {Kind::Crc32, 1024, 9000},
    {Kind::Crc32, 10024, 30000},
    {Kind::Crc32, 40024, kFileSize - 40024},
    {Kind::Md5, 10024 + 768, 30000 - 768},
    {Kind::Md5, 10792, 12000},
    {Kind::Md5, 22792, 17232},
    {Kind::Md5, 1024, 9000},
    {Kind::Crc32, 10024, 0},
    {Kind::Md5, 10024, 0},
    {Kind::Crc32, kFileSize - 1, 1},
    {Kind::Md5, 0, 100},
};

// More overlapping digests than there are threads: nested digests around the middle of the
// file and checksums that cross them, so that one thread must feed overlapping ranges of
// several tracks from the same bytes.
QList<Wanted> nestedLayout()
{
    QList<Wanted> ranges;
    for (int i = 0; i < 12; ++i)
        ranges.append({Kind::Md5, 1000 * i + 3, kFileSize - 2000 * i - 5});
    for (int at = 0; at < kFileSize; at += 7000)
        ranges.append({Kind::Crc32, at, std::min(9000, kFileSize - at)});
    return ranges;
}

QByteArray expectedMd5(const QByteArray& data, const Wanted& range)
{
    return QCryptographicHash::hash(data.mid(int(range.offset), int(range.length)),
                                    QCryptographicHash::Md5);
}

quint32 expectedCrc(const QByteArray& data, const Wanted& range)
{
    return Util::crc32ForBuf(data.constData() + range.offset, quint32(range.length));
}

}  // namespace

Q_DECLARE_METATYPE(QList<Wanted>)

class TestRangeDigests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyRangeGetsItsDigest_data();
    void everyRangeGetsItsDigest();
    void threadsThatCannotStart_data();
    void threadsThatCannotStart();
    void rangesPastTheEndGetNoResult();
    void cleanup() { RangeDigests::setWorkerStarter({}); }

private:
    void digestAndCheck(const QList<Wanted>& ranges, qint64 piece);

    QTemporaryDir m_dir;
    QByteArray m_data;
    QString m_path;
};

void TestRangeDigests::initTestCase()
{
    m_data = TestBytes::random(kFileSize, 41);
    m_path = m_dir.filePath(QStringLiteral("file.bin"));
    QVERIFY(writeFile(m_path, m_data));
}

// Pieces of every size, down to ones smaller than a digest's block, cut the ranges at every
// kind of place; each range's result must not depend on where the cuts fall nor on how the
// ranges are shared out to threads.
void TestRangeDigests::everyRangeGetsItsDigest_data()
{
    QTest::addColumn<QList<Wanted>>("ranges");
    QTest::addColumn<qint64>("piece");
    const QList<QPair<const char*, QList<Wanted>>> layouts = {{"package", kPackageLike},
                                                              {"nested", nestedLayout()}};
    const QList<QPair<const char*, qint64>> pieces = {
        {"7-byte pieces", 7},
        {"64-byte pieces", 64},
        {"4 KiB pieces", 4096},
        {"whole file in one piece", RangeDigests::kDefaultPiece}};
    for (const auto& [layout, ranges] : layouts) {
        for (const auto& [name, piece] : pieces)
            QTest::addRow("%s, %s", layout, name) << ranges << piece;
    }
}

void TestRangeDigests::everyRangeGetsItsDigest()
{
    QFETCH(QList<Wanted>, ranges);
    QFETCH(qint64, piece);
    digestAndCheck(ranges, piece);
}

// A thread that cannot be started (the process is out of threads) leaves its ranges to the
// calling thread: the results are those of a run with every thread.
void TestRangeDigests::threadsThatCannotStart_data()
{
    QTest::addColumn<int>("refuseEvery");
    QTest::newRow("no thread starts") << 1;
    QTest::newRow("every second thread fails") << 2;
}

void TestRangeDigests::threadsThatCannotStart()
{
    QFETCH(int, refuseEvery);
    int asked = 0;
    int refused = 0;
    RangeDigests::setWorkerStarter([&](std::function<void()> work) {
        if (++asked % refuseEvery == 0) {
            ++refused;
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        return std::thread(std::move(work));
    });
    LogCapture log;
    digestAndCheck(nestedLayout(), 64);
    QVERIFY(refused > 0);
    QCOMPARE(log.messages(QtWarningMsg).size(), refused);
}

void TestRangeDigests::digestAndCheck(const QList<Wanted>& ranges, qint64 piece)
{
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    RangeDigests digests(piece);
    QList<RangeDigests::Handle> handles;
    for (const Wanted& range : ranges)
        handles.append(digests.add(range.kind, range.offset, range.length));
    digests.run(&file);
    for (int i = 0; i < ranges.size(); ++i) {
        const Wanted& range = ranges[i];
        if (range.kind == Kind::Md5) {
            QCOMPARE(digests.md5(handles[i]).toHex(), expectedMd5(m_data, range).toHex());
        } else {
            bool ok = false;
            QCOMPARE(digests.crc32(handles[i], &ok), range.length ? expectedCrc(m_data, range) : 0);
            QVERIFY(ok);
        }
    }
}

// A range the file cannot deliver whole has no result; ranges that end before the file does
// keep theirs, also when they are read after the one that failed would have started.
void TestRangeDigests::rangesPastTheEndGetNoResult()
{
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    RangeDigests digests(4096);
    const Wanted whole{Kind::Md5, 0, kFileSize};
    const RangeDigests::Handle before = digests.add(Kind::Crc32, 100, 20000);
    const RangeDigests::Handle complete = digests.add(whole.kind, whole.offset, whole.length);
    const RangeDigests::Handle overEnd = digests.add(Kind::Md5, 40000, kFileSize);
    const RangeDigests::Handle crcOverEnd = digests.add(Kind::Crc32, kFileSize - 10, 11);
    const RangeDigests::Handle beyond = digests.add(Kind::Md5, kFileSize + 10, 5);
    LogCapture log;
    digests.run(&file);
    bool ok = false;
    QCOMPARE(digests.crc32(before, &ok), expectedCrc(m_data, {Kind::Crc32, 100, 20000}));
    QVERIFY(ok);
    QCOMPARE(digests.md5(complete), expectedMd5(m_data, whole));
    QCOMPARE(digests.md5(overEnd), QByteArray());
    QCOMPARE(digests.crc32(crcOverEnd, &ok), 0u);
    QVERIFY(!ok);
    QCOMPARE(digests.md5(beyond), QByteArray());
    QCOMPARE(log.messages(QtWarningMsg).size(), 1);
}

QTEST_GUILESS_MAIN(TestRangeDigests)
#include "TestRangeDigests.moc"

#include "package/RangeDigests.h"

#include "comm/Util.h"
#include "tests/package/LogCapture.h"
#include "tests/package/TestBytes.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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
    { Kind::Md5, 1024, kFileSize - 1024 },
    { Kind::Crc32, 1024, 9000 },
    { Kind::Crc32, 10024, 30000 },
    { Kind::Crc32, 40024, kFileSize - 40024 },
    { Kind::Md5, 10024 + 768, 30000 - 768 },
    { Kind::Md5, 10792, 12000 },
    { Kind::Md5, 22792, 17232 },
    { Kind::Md5, 1024, 9000 },
    { Kind::Crc32, 10024, 0 },
    { Kind::Md5, 10024, 0 },
    { Kind::Crc32, kFileSize - 1, 1 },
    { Kind::Md5, 0, 100 },
};

QByteArray expectedMd5(const QByteArray& data, const Wanted& range)
{
    return QCryptographicHash::hash(
        data.mid(int(range.offset), int(range.length)), QCryptographicHash::Md5);
}

quint32 expectedCrc(const QByteArray& data, const Wanted& range)
{
    return Util::crc32ForBuf(data.constData() + range.offset, quint32(range.length));
}

} // namespace

class TestRangeDigests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyRangeGetsItsDigest_data();
    void everyRangeGetsItsDigest();
    void rangesPastTheEndGetNoResult();

private:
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
// kind of place; each range's result must not depend on where the cuts fall.
void TestRangeDigests::everyRangeGetsItsDigest_data()
{
    QTest::addColumn<qint64>("piece");
    QTest::newRow("7-byte pieces") << qint64(7);
    QTest::newRow("64-byte pieces") << qint64(64);
    QTest::newRow("4 KiB pieces") << qint64(4096);
    QTest::newRow("whole file in one piece") << RangeDigests::kDefaultPiece;
}

void TestRangeDigests::everyRangeGetsItsDigest()
{
    QFETCH(qint64, piece);
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    RangeDigests digests(piece);
    QList<RangeDigests::Handle> handles;
    for (const Wanted& range : kPackageLike)
        handles.append(digests.add(range.kind, range.offset, range.length));
    digests.run(&file);
    for (int i = 0; i < kPackageLike.size(); ++i) {
        const Wanted& range = kPackageLike[i];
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
    const Wanted whole { Kind::Md5, 0, kFileSize };
    const RangeDigests::Handle before = digests.add(Kind::Crc32, 100, 20000);
    const RangeDigests::Handle complete = digests.add(whole.kind, whole.offset, whole.length);
    const RangeDigests::Handle overEnd = digests.add(Kind::Md5, 40000, kFileSize);
    const RangeDigests::Handle crcOverEnd = digests.add(Kind::Crc32, kFileSize - 10, 11);
    const RangeDigests::Handle beyond = digests.add(Kind::Md5, kFileSize + 10, 5);
    LogCapture log;
    digests.run(&file);
    bool ok = false;
    QCOMPARE(digests.crc32(before, &ok), expectedCrc(m_data, { Kind::Crc32, 100, 20000 }));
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

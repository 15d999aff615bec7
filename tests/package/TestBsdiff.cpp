#include "package/Bsdiff.h"
#include "package/UpgradePkgPatch.h"

#include "tests/package/FileSizeLimit.h"
#include "tests/package/LogCapture.h"
#include "tests/package/PatchBody.h"
#include "tests/package/TestBytes.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <cstring>

#include <malloc.h>

using namespace vexa::pc;
using namespace vexa::pc::test;

namespace {

const uint8_t* bytes(const QByteArray& data)
{
    return reinterpret_cast<const uint8_t*>(data.constData());
}

int appendToArray(bsdiff_sink* sink, const void* data, int64_t length)
{
    static_cast<QByteArray*>(sink->opaque)->append(static_cast<const char*>(data), int(length));
    return 0;
}

int failWrite(bsdiff_sink*, const void*, int64_t)
{
    return -1;
}

// The uncompressed records of a patch, read back through a position in a byte array.
struct MemorySource
{
    QByteArray body;
    int position = 0;
};

int readFromArray(const bspatch_source* source, void* data, int64_t length)
{
    auto* memory = static_cast<MemorySource*>(source->opaque);
    if (length > memory->body.size() - memory->position)
        return -1;
    std::memcpy(data, memory->body.constData() + memory->position, size_t(length));
    memory->position += int(length);
    return 0;
}

QByteArray diffInMemory(const QByteArray& oldData, const QByteArray& newData)
{
    QByteArray body;
    bsdiff_sink sink{&body, &std::malloc, &std::free, &appendToArray};
    if (bsdiff(bytes(oldData), oldData.size(), bytes(newData), newData.size(), &sink) != 0)
        return QByteArray("failed");
    return body;
}

QByteArray bunzip2(const QByteArray& compressed)
{
    QProcess tool;
    tool.start(QStringLiteral("bzip2"), {QStringLiteral("-dc")});
    if (!tool.waitForStarted())
        return {};
    tool.write(compressed);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return {};
    return tool.readAllStandardOutput();
}

}  // namespace

class TestBsdiff : public QObject
{
    Q_OBJECT

private slots:
    void offtCoding_data();
    void offtCoding();
    void roundTrip_data();
    void roundTrip();
    void patchFileRoundTrip_data();
    void patchFileRoundTrip();
    void identicalDataIsOneZeroRecord();
    void emptyOldDataIsAllExtra();
    void insertedBlockIsOneExtraStretch();
    void bspatchRejectsRecordPastNewSize_data();
    void bspatchRejectsRecordPastNewSize();
    void failingSinkFailsDiff();
    void failingAllocationFailsDiff_data();
    void failingAllocationFailsDiff();
    void fullDiskFailsPatchFileAndKeepsOldFile();
    void failedPatchFileReleasesItsStream();
    void patchFromFilesFailures_data();
    void patchFromFilesFailures();
    void generateNewFileRejectsBadHeads_data();
    void generateNewFileRejectsBadHeads();
};

void TestBsdiff::offtCoding_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QByteArray>("coded");
    // Rows printed by tests/package/offt_vectors.py.
    QTest::newRow("0") << qint64(0LL) << QByteArray::fromHex("0000000000000000");
    QTest::newRow("1") << qint64(1LL) << QByteArray::fromHex("0100000000000000");
    QTest::newRow("-1") << qint64(-1LL) << QByteArray::fromHex("0100000000000080");
    QTest::newRow("255") << qint64(255LL) << QByteArray::fromHex("ff00000000000000");
    QTest::newRow("-256") << qint64(-256LL) << QByteArray::fromHex("0001000000000080");
    QTest::newRow("72623859790382856")
        << qint64(72623859790382856LL) << QByteArray::fromHex("0807060504030201");
    QTest::newRow("-72623859790382856")
        << qint64(-72623859790382856LL) << QByteArray::fromHex("0807060504030281");
    QTest::newRow("2147483647") << qint64(2147483647LL) << QByteArray::fromHex("ffffff7f00000000");
    QTest::newRow("-2147483648") << qint64(-2147483648LL)
                                 << QByteArray::fromHex("0000008000000080");
    QTest::newRow("9223372036854775807")
        << qint64(9223372036854775807LL) << QByteArray::fromHex("ffffffffffffff7f");
    QTest::newRow("-9223372036854775807")
        << qint64(-9223372036854775807LL) << QByteArray::fromHex("ffffffffffffffff");
}

void TestBsdiff::offtCoding()
{
    QFETCH(qint64, value);
    QFETCH(QByteArray, coded);
    uint8_t out[8];
    offtout(value, out);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out), 8).toHex(), coded.toHex());
    QCOMPARE(qint64(offtin(bytes(coded))), value);
}

void TestBsdiff::roundTrip_data()
{
    QTest::addColumn<QByteArray>("oldData");
    QTest::addColumn<QByteArray>("newData");
    const QByteArray a = TestBytes::code(200000, 1);
    const QByteArray b = TestBytes::code(150000, 2);
    QTest::newRow("both empty") << QByteArray() << QByteArray();
    QTest::newRow("old empty") << QByteArray() << b;
    QTest::newRow("new empty") << a << QByteArray();
    QTest::newRow("one byte each") << QByteArray("x") << QByteArray("y");
    QTest::newRow("equal") << a << a;
    QTest::newRow("disjoint") << TestBytes::random(100000, 3) << TestBytes::random(120000, 4);
    QTest::newRow("appended") << a << a + b;
    QTest::newRow("truncated") << a << a.left(123457);
    QTest::newRow("prepended") << a << b.left(999) + a;
    QTest::newRow("small edits") << a << TestBytes::edited(a, 300, 5);
    QTest::newRow("moved blocks") << a + b << b.mid(5000, 40000) + a.left(90000) + b.left(5000);
    // Flash padding: runs of one value that grow, shrink and move between the two images.
    const QByteArray ff(700000, '\xFF');
    QTest::newRow("long runs") << a.left(50000) + ff + b.left(30000) + ff.left(200000)
                               << a.left(50003) + ff.left(650000) + b.left(30000)
                                      + TestBytes::code(4000, 6) + ff;
    QTest::newRow("runs of different values")
        << ff + QByteArray(500000, '\0') + a.left(1000)
        << QByteArray(499000, '\0') + a.left(1000) + ff.left(690000) + QByteArray(3, '\0');
    QTest::newRow("run against code") << a << QByteArray(400000, '\xFF');
    QTest::newRow("code against run") << QByteArray(400000, '\xFF') << a;
    // Old padding with a small marker every 32 KiB, new padding clean: every position of the
    // new run finds a match only a few bytes longer than the previous alignment.
    QByteArray marked;
    for (int i = 0; i < 20; ++i)
        marked += ff.left(32 * 1024) + QByteArray("\x5A\xA5\x00\x01", 4);
    QTest::newRow("padding against marked padding")
        << marked << "abc" + ff.left(600000) + a.left(5000);
    QTest::newRow("run ends at buffer end") << a.left(1000) + ff << ff.left(123456);
}

// bsdiff and bspatch agree without any file or compression in between, and the records
// rebuild the new data when applied by an independent reading of the format.
void TestBsdiff::roundTrip()
{
    QFETCH(QByteArray, oldData);
    QFETCH(QByteArray, newData);
    const QByteArray body = diffInMemory(oldData, newData);
    QVERIFY(body != "failed");
    QCOMPARE(PatchBody::apply(oldData, body, newData.size()), newData);

    MemorySource memory{body};
    bspatch_source source{&memory, &readFromArray};
    QByteArray rebuilt(newData.size(), '\x5A');
    QCOMPARE(bspatch(bytes(oldData), oldData.size(), reinterpret_cast<uint8_t*>(rebuilt.data()),
                     rebuilt.size(), &source),
             0);
    QCOMPARE(rebuilt, newData);
    QCOMPARE(memory.position, body.size());
}

void TestBsdiff::patchFileRoundTrip_data()
{
    roundTrip_data();
}

// The file form: magic, coded size, a bzip2 body that the bzip2 tool reads, and the reverse
// through generateNewFile.
void TestBsdiff::patchFileRoundTrip()
{
    QFETCH(QByteArray, oldData);
    QFETCH(QByteArray, newData);
    QTemporaryDir dir;
    const QString oldPath = dir.filePath(QStringLiteral("old.bin"));
    const QString newPath = dir.filePath(QStringLiteral("new.bin"));
    const QString patchPath = dir.filePath(QStringLiteral("patch.bin"));
    const QString rebuiltPath = dir.filePath(QStringLiteral("rebuilt.bin"));
    QVERIFY(writeFile(oldPath, oldData) && writeFile(newPath, newData));

    QCOMPARE(UpgradePkgPatch::generatePatchFile(oldPath, newPath, patchPath), 0);
    const QByteArray patch = readFile(patchPath);
    QVERIFY(patch.size() > UpgradePkgPatch::kHeaderSize);
    QCOMPARE(patch.left(16), QByteArray("ENDSLEY/BSDIFF43"));
    QCOMPARE(qint64(offtin(bytes(patch) + 16)), qint64(newData.size()));
    const QByteArray body = bunzip2(patch.mid(UpgradePkgPatch::kHeaderSize));
    QVERIFY(!body.isEmpty() || newData.isEmpty());
    QCOMPARE(PatchBody::apply(oldData, body, newData.size()), newData);

    QCOMPARE(UpgradePkgPatch::generateNewFile(oldPath, patchPath, rebuiltPath), 0);
    QCOMPARE(readFile(rebuiltPath), newData);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 4);  // no temporary left behind
}

void TestBsdiff::identicalDataIsOneZeroRecord()
{
    const QByteArray data = TestBytes::code(100000, 7);
    const QList<PatchBody::Record> records = PatchBody::parse(diffInMemory(data, data));
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].diff.size(), data.size());
    QCOMPARE(records[0].diff, QByteArray(data.size(), '\0'));
    QCOMPARE(records[0].extra.size(), 0);
}

void TestBsdiff::emptyOldDataIsAllExtra()
{
    const QByteArray data = TestBytes::code(5000, 8);
    const QList<PatchBody::Record> records = PatchBody::parse(diffInMemory(QByteArray(), data));
    QByteArray extra;
    for (const PatchBody::Record& record : records) {
        QCOMPARE(record.diff.size(), 0);
        extra += record.extra;
    }
    QCOMPARE(extra, data);
}

// New bytes that occur nowhere in the old data, between two stretches that do: the first
// record diffs the first stretch and carries the inserted bytes, the second diffs the second
// stretch against where it lies in the old data. Bytes below 0x80 in the stretches and from
// 0x80 on in the inserted block, so that no chance match moves a boundary.
void TestBsdiff::insertedBlockIsOneExtraStretch()
{
    QByteArray first = TestBytes::random(50000, 11);
    QByteArray second = TestBytes::random(40000, 12);
    QByteArray inserted = TestBytes::random(30000, 13);
    for (char& c : first)
        c = char(c & 0x7F);
    for (char& c : second)
        c = char(c & 0x7F);
    for (char& c : inserted)
        c = char(c | 0x80);
    const QList<PatchBody::Record> records =
        PatchBody::parse(diffInMemory(first + second, first + inserted + second));
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].diff, QByteArray(first.size(), '\0'));
    QCOMPARE(records[0].extra, inserted);
    QCOMPARE(records[0].seek, 0);
    QCOMPARE(records[1].diff, QByteArray(second.size(), '\0'));
    QCOMPARE(records[1].extra, QByteArray());
}

void TestBsdiff::bspatchRejectsRecordPastNewSize_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("newSize");
    QTest::newRow("diff past end") << PatchBody::control(11, 0, 0) + QByteArray(11, '\0') << 10;
    QTest::newRow("extra past end") << PatchBody::control(4, 7, 0) + QByteArray(11, '\0') << 10;
    QTest::newRow("negative diff") << PatchBody::control(-1, 0, 0) << 10;
    QTest::newRow("negative extra") << PatchBody::control(0, -5, 0) << 10;
    QTest::newRow("diff above 2^31") << PatchBody::control(qint64(1) << 31, 0, 0) << 10;
    QTest::newRow("body ends early") << PatchBody::control(4, 4, 0) + QByteArray(5, '\0') << 8;
    QTest::newRow("control cut short") << PatchBody::control(4, 4, 0).left(20) << 8;
    QTest::newRow("seek overflows")
        << PatchBody::control(1, 0, std::numeric_limits<qint64>::max()) + QByteArray(1, '\0')
               + PatchBody::control(1, 0, std::numeric_limits<qint64>::max()) + QByteArray(1, '\0')
        << 4;
}

// Guard bytes after the new buffer show any write past newSize.
void TestBsdiff::bspatchRejectsRecordPastNewSize()
{
    QFETCH(QByteArray, body);
    QFETCH(int, newSize);
    const QByteArray oldData(64, 'o');
    QByteArray buffer(newSize + 32, '\x5A');
    MemorySource memory{body};
    bspatch_source source{&memory, &readFromArray};
    QCOMPARE(bspatch(bytes(oldData), oldData.size(), reinterpret_cast<uint8_t*>(buffer.data()),
                     newSize, &source),
             -1);
    QCOMPARE(buffer.mid(newSize), QByteArray(32, '\x5A'));
}

void TestBsdiff::failingSinkFailsDiff()
{
    const QByteArray data = TestBytes::code(1000, 9);
    bsdiff_sink sink{nullptr, &std::malloc, &std::free, &failWrite};
    QCOMPARE(bsdiff(bytes(data), data.size(), bytes(data), data.size(), &sink), -1);
}

void TestBsdiff::failingAllocationFailsDiff_data()
{
    QTest::addColumn<int>("allowed");
    QTest::newRow("first allocation") << 0;
    QTest::newRow("second allocation") << 1;
    QTest::newRow("third allocation") << 2;
}

// Memory exhaustion surfaces as -1, and whatever was allocated goes back.
void TestBsdiff::failingAllocationFailsDiff()
{
    QFETCH(int, allowed);
    static int s_remaining = 0;
    static int s_outstanding = 0;
    s_remaining = allowed;
    s_outstanding = 0;
    const auto allocate = [](size_t size) -> void* {
        if (s_remaining-- <= 0)
            return nullptr;
        ++s_outstanding;
        return std::malloc(size);
    };
    const auto release = [](void* memory) {
        --s_outstanding;
        std::free(memory);
    };
    const QByteArray data = TestBytes::code(1000, 9);
    QByteArray body;
    bsdiff_sink sink{&body, allocate, release, &appendToArray};
    QCOMPARE(bsdiff(bytes(data), data.size(), bytes(data), data.size(), &sink), -1);
    QCOMPARE(s_outstanding, 0);
    QVERIFY(body.isEmpty());
}

// A write that fails while the bzip2 stream is written (here: the file size limit, as on a
// full disk) fails the patch, and an earlier file at the path stays as it was.
void TestBsdiff::fullDiskFailsPatchFileAndKeepsOldFile()
{
    QTemporaryDir dir;
    const QString patchPath = dir.filePath(QStringLiteral("patch.bin"));
    QVERIFY(writeFile(patchPath, "previous patch"));
    const QByteArray oldData = TestBytes::random(300000, 10);
    const QByteArray newData = TestBytes::random(300000, 11);

    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("failed")));
    int result = 0;
    {
        FileSizeLimit limit(4096);
        QVERIFY(limit.active());
        result = UpgradePkgPatch::generatePatchFile(bytes(oldData), oldData.size(), bytes(newData),
                                                    newData.size(), patchPath);
    }

    QCOMPARE(result, -1);
    QCOMPARE(readFile(patchPath), QByteArray("previous patch"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("patch.bin")});
}

// Every failed patch on a full disk must give back the bzip2 stream's buffers (about 7 MB at
// block size 9); a few failures in a row would otherwise leave tens of MB behind.
void TestBsdiff::failedPatchFileReleasesItsStream()
{
    QTemporaryDir dir;
    const QString patchPath = dir.filePath(QStringLiteral("patch.bin"));
    const QByteArray oldData = TestBytes::random(300000, 10);
    const QByteArray newData = TestBytes::random(300000, 11);
    const auto heapInUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return qint64(info.uordblks + info.hblkhd);
    };
    LogCapture log;
    FileSizeLimit limit(4096);
    QVERIFY(limit.active());
    QCOMPARE(UpgradePkgPatch::generatePatchFile(bytes(oldData), oldData.size(), bytes(newData),
                                                newData.size(), patchPath),
             -1);
    const qint64 before = heapInUse();
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(UpgradePkgPatch::generatePatchFile(bytes(oldData), oldData.size(), bytes(newData),
                                                    newData.size(), patchPath),
                 -1);
    }
    QVERIFY2(heapInUse() - before < 4 * 1024 * 1024,
             qPrintable(QStringLiteral("%1 bytes more in use").arg(heapInUse() - before)));
}

void TestBsdiff::patchFromFilesFailures_data()
{
    QTest::addColumn<bool>("withOld");
    QTest::addColumn<bool>("withNew");
    QTest::addColumn<QString>("patchName");
    QTest::addColumn<QStringList>("reasons");
    QTest::newRow("old file missing")
        << false << true << "patch.bin"
        << QStringList{"Old file does not exist: %1/old.bin", "Open file failed: old.bin"};
    QTest::newRow("new file missing")
        << true << false << "patch.bin"
        << QStringList{"New file does not exist: %1/new.bin", "Open file failed: new.bin"};
    QTest::newRow("patch folder missing")
        << true << true << "none/patch.bin"
        << QStringList{"Open patch file failed: %1/none/patch.bin"};
}

// Each failure is logged, in order, after the function's signature; no patch file appears.
void TestBsdiff::patchFromFilesFailures()
{
    QFETCH(bool, withOld);
    QFETCH(bool, withNew);
    QFETCH(QString, patchName);
    QFETCH(QStringList, reasons);
    QTemporaryDir dir;
    const QByteArray data = TestBytes::code(1000, 12);
    QVERIFY(!withOld || writeFile(dir.filePath(QStringLiteral("old.bin")), data));
    QVERIFY(!withNew || writeFile(dir.filePath(QStringLiteral("new.bin")), data));
    LogCapture log;
    QCOMPARE(UpgradePkgPatch::generatePatchFile(dir.filePath(QStringLiteral("old.bin")),
                                                dir.filePath(QStringLiteral("new.bin")),
                                                dir.filePath(patchName)),
             -1);
    const QStringList critical = log.messages(QtCriticalMsg);
    QCOMPARE(critical.size(), reasons.size());
    for (int i = 0; i < reasons.size(); ++i) {
        QVERIFY2(critical[i].contains("vexa::pc::UpgradePkgPatch::generatePatchFile("),
                 qPrintable(critical[i]));
        QVERIFY2(critical[i].endsWith(reasons[i].arg(dir.path())), qPrintable(critical[i]));
    }
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("patch*")}, QDir::Files), QStringList());
}

void TestBsdiff::generateNewFileRejectsBadHeads_data()
{
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QString>("reason");
    QByteArray negative = QByteArray("ENDSLEY/BSDIFF43") + PatchBody::control(-5, 0, 0).left(8);
    QByteArray huge = QByteArray("ENDSLEY/BSDIFF43")
                      + PatchBody::control(qint64(1) << 40, 0, 0).left(8);
    QTest::newRow("short") << QByteArray("ENDSLEY/BSDIFF43") << "Read patch header failed";
    QTest::newRow("magic") << QByteArray("ENDSLEY/BSDIFF40").append(8, '\0')
                           << "Patch header error";
    QTest::newRow("negative size") << negative << "size error in patch header: -5";
    QTest::newRow("huge size") << huge << "size error in patch header:";
    QTest::newRow("not bzip2") << QByteArray("ENDSLEY/BSDIFF43")
                                      + PatchBody::control(3, 0, 0).left(8) + "junkjunk"
                               << "bspatch failed";
}

void TestBsdiff::generateNewFileRejectsBadHeads()
{
    QFETCH(QByteArray, patch);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString oldPath = dir.filePath(QStringLiteral("old.bin"));
    const QString patchPath = dir.filePath(QStringLiteral("patch.bin"));
    const QString newPath = dir.filePath(QStringLiteral("new.bin"));
    QVERIFY(writeFile(oldPath, "old") && writeFile(patchPath, patch));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QRegularExpression::escape(reason)));
    QCOMPARE(UpgradePkgPatch::generateNewFile(oldPath, patchPath, newPath), -1);
    QVERIFY(!QFile::exists(newPath));
}

QTEST_GUILESS_MAIN(TestBsdiff)
#include "TestBsdiff.moc"

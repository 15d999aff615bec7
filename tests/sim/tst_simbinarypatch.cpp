#include "sim/upgrade/SimBinaryPatch.h"

#include <QProcess>
#include <QtTest>

using vexa::pc::sim::SimBinaryPatch;

namespace {

// The body compressed by the bzip2 tool, not by the code under test.
QByteArray bzip2(const QByteArray& body)
{
    QProcess tool;
    tool.start(QStringLiteral("bzip2"), {QStringLiteral("-c"), QStringLiteral("-9")});
    tool.write(body);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return QByteArray();
    return tool.readAllStandardOutput();
}

QByteArray sizeField(int64_t n)
{
    QByteArray bytes(8, '\0');
    const uint64_t magnitude = static_cast<uint64_t>(n < 0 ? -n : n);
    for (int b = 0; b < 8; ++b)
        bytes[b] = char(magnitude >> (8 * b));
    if (n < 0)
        bytes[7] = char(bytes.at(7) | 0x80);
    return bytes;
}

}  // namespace

// The camera's binary-patch applier. Record bodies and expected results were worked out by a
// separate applier written from the format (see the rows' comments).
class TestSimBinaryPatch : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("value");
        QTest::newRow("zero") << QByteArray::fromHex("0000000000000000") << qint64(0);
        QTest::newRow("minus one") << QByteArray::fromHex("0100000000000080") << qint64(-1);
        QTest::newRow("300") << QByteArray::fromHex("2c01000000000000") << qint64(300);
        QTest::newRow("minus 2^56")
            << QByteArray::fromHex("0000000000000081") << -(qint64(1) << 56);
        QTest::newRow("negative zero") << QByteArray::fromHex("0000000000000080") << qint64(0);
    }

    void numbers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, value);
        QCOMPARE(SimBinaryPatch::number(reinterpret_cast<const uint8_t*>(bytes.constData())),
                 value);
    }

    void apply_data()
    {
        QTest::addColumn<QByteArray>("oldData");
        QTest::addColumn<qint64>("newSize");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");  // empty: the patch is refused
        const QByteArray old = "ABCDEFGH";
        // x 4, y 0, z -6: the second record reads the old data from position -2, whose first
        // two bytes add nothing.
        QTest::newRow("old position before the data")
            << old << qint64(10)
            << QByteArray::fromHex("040000000000000000000000000000000600000000000080010203040400000"
                                   "000000000020000000000000000000000000000000a141e28797a")
            << QByteArray::fromHex("424446480a145f6a797a");
        QTest::newRow("empty old data: extra bytes only")
            << QByteArray() << qint64(5)
            << QByteArray::fromHex("00000000000000000500000000000000000000000000000068656c6c6f")
            << QByteArray("hello");
        QTest::newRow("identical data: zero differences")
            << old << qint64(8)
            << QByteArray::fromHex(
                   "0800000000000000000000000000000000000000000000000000000000000000")
            << old;
        QTest::newRow("record runs past the new size")
            << old << qint64(4)
            << QByteArray::fromHex("060000000000000000000000000000000000000000000000000000000000")
            << QByteArray();
        QTest::newRow("negative diff length")
            << old << qint64(4)
            << QByteArray::fromHex("010000000000008000000000000000000000000000000000")
            << QByteArray();
        QTest::newRow("body ends inside a record")
            << old << qint64(8)
            << QByteArray::fromHex("08000000000000000000000000000000000000000000000000000000")
            << QByteArray();
        QTest::newRow("body ends before the new data does")
            << QByteArray() << qint64(9)
            << QByteArray::fromHex("00000000000000000500000000000000000000000000000068656c6c6f")
            << QByteArray();
    }

    void apply()
    {
        QFETCH(QByteArray, oldData);
        QFETCH(qint64, newSize);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        const QByteArray compressed = bzip2(body);
        QVERIFY(!compressed.isEmpty());
        const QByteArray patch = QByteArray("ENDSLEY/BSDIFF43") + sizeField(newSize) + compressed;
        QString problem;
        const auto result = SimBinaryPatch::apply(oldData, patch, 1 << 20, &problem);
        if (expected.isEmpty()) {
            QVERIFY(!result);
            QVERIFY(!problem.isEmpty());
        } else {
            QVERIFY2(result, qPrintable(problem));
            QCOMPARE(*result, expected);
        }
    }

    void refusedHeaders_data()
    {
        QTest::addColumn<QByteArray>("patch");
        const QByteArray body =
            bzip2(QByteArray::fromHex("00000000000000000100000000000000000000000000000078"));
        QTest::newRow("wrong magic") << QByteArray("ENDSLEY/BSDIFF40") + sizeField(1) + body;
        QTest::newRow("negative size") << QByteArray("ENDSLEY/BSDIFF43") + sizeField(-1) + body;
        QTest::newRow("size beyond the limit")
            << QByteArray("ENDSLEY/BSDIFF43") + sizeField(int64_t(1) << 40) + body;
        QTest::newRow("header cut short") << QByteArray("ENDSLEY/BSDIFF43") + QByteArray(7, '\0');
        QTest::newRow("body not bzip2")
            << QByteArray("ENDSLEY/BSDIFF43") + sizeField(1) + QByteArray("BZh9 not really");
    }

    void refusedHeaders()
    {
        QFETCH(QByteArray, patch);
        QVERIFY(!SimBinaryPatch::apply("old", patch, 1 << 20, nullptr));
    }
};

QTEST_GUILESS_MAIN(TestSimBinaryPatch)
#include "tst_simbinarypatch.moc"

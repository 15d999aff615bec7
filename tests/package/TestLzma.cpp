#include "package/LZMACoder.h"
#include "package/Lzma.h"
#include "package/LzmaUploadFile.h"

#include "tests/package/TestBytes.h"

#include <QBuffer>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace vexa::pc;
using namespace vexa::pc::test;

namespace {

// Runs the xz tool on raw LZMA2 with a 16 MiB dictionary, as the camera's side reads it.
QByteArray xzRaw(const QByteArray& input, bool decompress)
{
    QProcess tool;
    QStringList args{QStringLiteral("--format=raw"), QStringLiteral("--lzma2=dict=16MiB"),
                     QStringLiteral("-c")};
    if (decompress)
        args << QStringLiteral("-d");
    tool.start(QStringLiteral("xz"), args);
    if (!tool.waitForStarted())
        return QByteArray("xz did not start");
    tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return QByteArray("xz failed");
    return tool.readAllStandardOutput();
}

}  // namespace

class TestLzma : public QObject
{
    Q_OBJECT

private slots:
    void uploadFileDecodesWithXz_data() { addInputs(); }
    void uploadFileDecodesWithXz();
    void encodeRoundTrip_data();
    void encodeRoundTrip();
    void decode2ReadsXzOutput_data() { addInputs(); }
    void decode2ReadsXzOutput();
    void uploadHeadLayout_data();
    void uploadHeadLayout();
    void decodeFailures_data();
    void decodeFailures();
    void lzmaDictionaryIsCapped_data();
    void lzmaDictionaryIsCapped();
    void badLevelIsRefused();
    void coderEncodesWithProgress();
    void coderDecodes();
    void coderNeedsDevicesAndSize();

private:
    static void addInputs();
};

void TestLzma::addInputs()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("x");
    QTest::newRow("300 bytes") << TestBytes::code(300, 1);
    QTest::newRow("text") << QByteArray("lzma upload file ").repeated(5000);
    QTest::newRow("random 200 KiB") << TestBytes::random(200 * 1024, 2);
    QTest::newRow("zeros 1 MiB") << QByteArray(1024 * 1024, '\0');
    QTest::newRow("code 700 KiB") << TestBytes::code(700 * 1024, 3);
}

// The body after the 9-byte head is a raw LZMA2 stream that xz decodes to the original; the
// head carries the property byte 24 and the size. The unit's own decoder reads the stream with
// and without the size.
void TestLzma::uploadFileDecodesWithXz()
{
    QFETCH(QByteArray, input);
    QByteArray file;
    QCOMPARE(LzmaUploadFile::build(input, &file), 0);
    QCOMPARE(file.left(4), QByteArray("lzma"));
    QCOMPARE(int(quint8(file[4])), 24);
    QCOMPARE(qFromLittleEndian<quint32>(file.constData() + 5), quint32(input.size()));
    const QByteArray stream = file.mid(LzmaUploadFile::kHeadSize);
    QCOMPARE(stream.right(1), QByteArray(1, '\0'));  // the LZMA2 end byte
    QCOMPARE(xzRaw(stream, true), input);

    QByteArray known;
    QCOMPARE(LZMA::decode2(stream, &known, quint64(input.size()), 24), 0);
    QCOMPARE(known, input);
    QByteArray unknown;
    QCOMPARE(LZMA::decode2(stream, &unknown, LZMA::kUnknownSize, 24), 0);
    QCOMPARE(unknown, input);
}

void TestLzma::encodeRoundTrip_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("lzma stream ").repeated(3000);
    QTest::newRow("code 300 KiB") << TestBytes::code(300 * 1024, 8);
}

void TestLzma::encodeRoundTrip()
{
    QFETCH(QByteArray, input);
    QByteArray compressed;
    QByteArray props;
    QCOMPARE(LZMA::encode(input, &compressed, props, 5), 0);
    QCOMPARE(props.size(), 5);
    QCOMPARE(int(quint8(props[0])), (2 * 5 + 0) * 9 + 3);  // pb 2, lp 0, lc 3
    QCOMPARE(qFromLittleEndian<quint32>(props.constData() + 1), LZMA::kDictionarySize);
    QByteArray known;
    QCOMPARE(LZMA::decode(compressed, &known, quint64(input.size()), props), 0);
    QCOMPARE(known, input);
    QByteArray unknown;
    QCOMPARE(LZMA::decode(compressed, &unknown, LZMA::kUnknownSize, props), 0);
    QCOMPARE(unknown, input);
}

void TestLzma::decode2ReadsXzOutput()
{
    QFETCH(QByteArray, input);
    const QByteArray compressed = xzRaw(input, false);
    QByteArray out;
    QCOMPARE(LZMA::decode2(compressed, &out, LZMA::kUnknownSize, 24), 0);
    QCOMPARE(out, input);
}

void TestLzma::uploadHeadLayout_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("expectedHead");
    QTest::newRow("empty") << 0 << QByteArray::fromHex("6c7a6d611800000000");
    QTest::newRow("300 bytes") << 300 << QByteArray::fromHex("6c7a6d61182c010000");
}

void TestLzma::uploadHeadLayout()
{
    QFETCH(int, size);
    QFETCH(QByteArray, expectedHead);
    QByteArray file;
    QCOMPARE(LzmaUploadFile::build(TestBytes::random(size, 4), &file), 0);
    QCOMPARE(file.left(LzmaUploadFile::kHeadSize).toHex(), expectedHead.toHex());
    if (size == 0)
        QCOMPARE(file.mid(LzmaUploadFile::kHeadSize).toHex(), QByteArray("00"));
}

void TestLzma::decodeFailures_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("prop");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("expected");
    QByteArray compressed;
    uchar prop = 0;
    const QByteArray input = TestBytes::code(50000, 5);
    QVERIFY(LZMA::encode2(input, &compressed, &prop, 5) == 0);
    QTest::newRow("cut short") << compressed.left(compressed.size() / 2) << 24
                               << qint64(input.size()) << int(LZMA::kErrorData);
    QTest::newRow("cut short, size unknown")
        << compressed.left(compressed.size() / 2) << 24 << qint64(-1) << int(LZMA::kErrorData);
    QTest::newRow("ends before size")
        << compressed << 24 << qint64(input.size() + 10) << int(LZMA::kErrorData);
    QTest::newRow("garbage") << QByteArray("\xFF\xFF\xFF\xFF garbage", 12) << 24 << qint64(-1)
                             << int(LZMA::kErrorData);
    QTest::newRow("bad property") << compressed << 41 << qint64(-1) << int(LZMA::kErrorUnsupported);
    // 0x28 names a 4 GiB dictionary; 23 a smaller one than every upload file carries.
    QTest::newRow("property of a 4 GiB dictionary")
        << compressed << 0x28 << qint64(input.size()) << int(LZMA::kErrorUnsupported);
    QTest::newRow("property other than 24")
        << compressed << 23 << qint64(input.size()) << int(LZMA::kErrorUnsupported);
}

void TestLzma::decodeFailures()
{
    QFETCH(QByteArray, stream);
    QFETCH(int, prop);
    QFETCH(qint64, size);
    QFETCH(int, expected);
    QByteArray out;
    const quint64 wanted = size < 0 ? LZMA::kUnknownSize : quint64(size);
    QCOMPARE(LZMA::decode2(stream, &out, wanted, uchar(prop)), expected);
}

// The five property bytes name the dictionary (little-endian after the lc/lp/pb byte); one past
// the cap is refused before a data byte is read, whatever follows.
void TestLzma::lzmaDictionaryIsCapped_data()
{
    QTest::addColumn<QByteArray>("props");
    QTest::addColumn<int>("expected");
    QTest::newRow("64 MiB") << QByteArray::fromHex("5d00000004") << int(LZMA::kErrorData);
    QTest::newRow("64 MiB + 1") << QByteArray::fromHex("5d01000004")
                                << int(LZMA::kErrorUnsupported);
    QTest::newRow("2.4 GB") << QByteArray::fromHex("5d00949494") << int(LZMA::kErrorUnsupported);
}

void TestLzma::lzmaDictionaryIsCapped()
{
    QFETCH(QByteArray, props);
    QFETCH(int, expected);
    QByteArray out;
    QCOMPARE(LZMA::decode(QByteArray(40, '\xff'), &out, 1000, props), expected);
    QVERIFY(out.isEmpty());
}

void TestLzma::badLevelIsRefused()
{
    QByteArray out;
    uchar prop = 0;
    QCOMPARE(LZMA::encode2("data", &out, &prop, 10), int(LZMA::kErrorParam));
    QCOMPARE(LZMA::encode2("data", &out, &prop, -1), int(LZMA::kErrorParam));
}

void TestLzma::coderEncodesWithProgress()
{
    const QByteArray input = TestBytes::code(600 * 1024, 6);
    QBuffer in;
    in.setData(input);
    QByteArray compressed;
    QBuffer out(&compressed);
    QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
    LZMA::LZMACoder coder;
    QSignalSpy done(&coder, &LZMA::LZMACoder::done);
    QSignalSpy progress(&coder, &LZMA::LZMACoder::progress);
    QSignalSpy error(&coder, &LZMA::LZMACoder::error);
    coder.setIO(&in, &out);
    coder.encode2();
    QCOMPARE(error.size(), 0);
    QCOMPARE(done.size(), 1);
    QCOMPARE(int(done[0][0].value<uchar>()), 24);
    QVERIFY(progress.size() > 2);
    int previous = -1;
    for (const QList<QVariant>& report : progress) {
        QVERIFY(report[0].toInt() >= previous);
        previous = report[0].toInt();
    }
    QCOMPARE(previous, 100);
    QCOMPARE(xzRaw(compressed, true), input);
}

void TestLzma::coderDecodes()
{
    const QByteArray input = TestBytes::code(300 * 1024, 7);
    QByteArray compressed;
    uchar prop = 0;
    QCOMPARE(LZMA::encode2(input, &compressed, &prop, 5), 0);
    QBuffer in;
    in.setData(compressed);
    QByteArray decoded;
    QBuffer out(&decoded);
    QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
    LZMA::LZMACoder coder;
    QSignalSpy done(&coder, &LZMA::LZMACoder::done);
    QSignalSpy progress(&coder, &LZMA::LZMACoder::progress);
    coder.setIO(&in, &out);
    coder.setLzmaProp(prop);
    coder.setUncompressedSize(quint64(input.size()));
    coder.decode2();
    QCOMPARE(done.size(), 1);
    QCOMPARE(int(done[0][0].value<uchar>()), 0);
    QCOMPARE(progress.last()[0].toInt(), 100);
    QCOMPARE(decoded, input);
}

void TestLzma::coderNeedsDevicesAndSize()
{
    LZMA::LZMACoder coder;
    QSignalSpy error(&coder, &LZMA::LZMACoder::error);
    QSignalSpy done(&coder, &LZMA::LZMACoder::done);
    coder.encode2();
    QBuffer in;
    QBuffer out;
    QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
    coder.setIO(&in, &out);
    coder.decode2();  // no uncompressed size given
    QCOMPARE(error.size(), 2);
    QCOMPARE(error[0][0].toInt(), int(LZMA::kErrorParam));
    QCOMPARE(error[1][0].toInt(), int(LZMA::kErrorParam));
    QCOMPARE(done.size(), 0);
}

QTEST_GUILESS_MAIN(TestLzma)
#include "TestLzma.moc"

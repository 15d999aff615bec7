#include "package/GramFilter.h"

#include "tests/package/TestBytes.h"

#include <QtTest>

#include <cstdlib>

using namespace vexa::pc;
using namespace vexa::pc::test;

namespace {

const uint8_t* bytes(const QByteArray& data)
{
    return reinterpret_cast<const uint8_t*>(data.constData());
}

// Bytes below 0x80 only, so that any group holding a byte of 0x80 or more is certainly absent.
QByteArray lowHalf(QByteArray data)
{
    for (char& c : data)
        c = char(c & 0x7F);
    return data;
}

}  // namespace

class TestGramFilter : public QObject
{
    Q_OBJECT

private slots:
    void everyGroupOfTheDataMayBeThere_data();
    void everyGroupOfTheDataMayBeThere();
    void absentGroupsAreMostlyRefused_data();
    void absentGroupsAreMostlyRefused();
    void failedAllocationFailsTheBuild();
};

void TestGramFilter::everyGroupOfTheDataMayBeThere_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("random") << TestBytes::random(300000, 1);
    QTest::newRow("code") << TestBytes::code(300000, 2);
    QTest::newRow("padding and code")
        << QByteArray(70000, '\xFF') + TestBytes::code(5000, 3) + QByteArray(9, '\0');
    QTest::newRow("eight bytes") << QByteArray("12345678");
    QTest::newRow("size not a power of two") << TestBytes::random(65537, 4);
}

// A group wrongly refused would make the diff skip a real match.
void TestGramFilter::everyGroupOfTheDataMayBeThere()
{
    QFETCH(QByteArray, data);
    GramFilter filter(&std::malloc, &std::free);
    QVERIFY(filter.build(bytes(data), data.size()));
    for (int i = 0; i + GramFilter::kGram <= data.size(); ++i)
        QVERIFY2(filter.mayContain(bytes(data) + i), qPrintable(QString::number(i)));
}

void TestGramFilter::absentGroupsAreMostlyRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<double>("mostMaybe");
    QTest::newRow("random") << lowHalf(TestBytes::random(1 << 20, 5)) << 0.12;
    QTest::newRow("code") << lowHalf(TestBytes::code(1 << 20, 6)) << 0.12;
    // No group of eight at all: nothing can be there.
    QTest::newRow("seven bytes") << QByteArray("1234567") << 0.0;
    QTest::newRow("empty") << QByteArray() << 0.0;
}

// Groups holding a byte the data lacks: the share answered "maybe" stays small, or the diff
// would search as often as without the filter.
void TestGramFilter::absentGroupsAreMostlyRefused()
{
    QFETCH(QByteArray, data);
    QFETCH(double, mostMaybe);
    GramFilter filter(&std::malloc, &std::free);
    QVERIFY(filter.build(bytes(data), data.size()));
    QByteArray probes = lowHalf(TestBytes::random(200000, 7));
    for (int i = 3; i < probes.size(); i += 8)
        probes[i] = char(probes[i] | 0x80);
    int maybe = 0;
    const int count = probes.size() - GramFilter::kGram + 1;
    for (int i = 0; i < count; ++i)
        maybe += filter.mayContain(bytes(probes) + i) ? 1 : 0;
    QVERIFY2(maybe <= mostMaybe * count, qPrintable(QString::number(double(maybe) / count)));
}

void TestGramFilter::failedAllocationFailsTheBuild()
{
    const QByteArray data = TestBytes::random(1000, 8);
    GramFilter filter([](size_t) -> void* { return nullptr; }, &std::free);
    QVERIFY(!filter.build(bytes(data), data.size()));
}

QTEST_GUILESS_MAIN(TestGramFilter)
#include "TestGramFilter.moc"

#include "comm/Util.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QtMath>
#include <QtTest>

using vexa::pc::Util;

// Line counts are traced by hand through the wrapping rules in a monospaced font, where every
// Latin character, the blank, "-" and the ellipsis are one cell wide, so that a width of k
// cells holds exactly k characters and an elided rest keeps k - 1 characters before its "…".
class TestUtilTextHeight : public QObject
{
    Q_OBJECT

private:
    QFont m_font;
    qreal m_cell = 0;
    qreal m_cjk = 0;

    // Exactly `cells` Latin characters plus `cjk` CJK characters fit, one more does not.
    int widthFor(int cells, int cjk = 0) const { return qCeil(cells * m_cell + cjk * m_cjk); }

private slots:
    void initTestCase()
    {
        // From fonts-dejavu-core (tools/debian-packages.txt).
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
        QVERIFY2(id >= 0, "DejaVu Sans Mono is missing: install fonts-dejavu-core");
        m_font = QFont(QFontDatabase::applicationFontFamilies(id).value(0));
        m_font.setPixelSize(20);
        const QFontMetricsF metrics(m_font);
        m_cell = metrics.horizontalAdvance(QLatin1Char('x'));
        m_cjk = metrics.horizontalAdvance(QChar(0x4E00));
        QVERIFY(m_cell > 2);
        for (const QChar c : {QChar(0x2026), QChar(QLatin1Char(' ')), QChar(QLatin1Char('-'))})
            QCOMPARE(metrics.horizontalAdvance(c), m_cell);
        QVERIFY(m_cjk >= m_cell);
    }

    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("cjkCells");
        QTest::addColumn<int>("lines");
        QTest::newRow("empty text") << QString() << 10 << 0 << 1;
        QTest::newRow("fits") << QStringLiteral("abc") << 10 << 0 << 1;
        QTest::newRow("three parts, one cell") << QStringLiteral("ab\n\ncd") << 1 << 0 << 3;
        QTest::newRow("three parts, wide") << QStringLiteral("ab\n\ncd") << 40 << 0 << 3;
        // Cut inside "world": the first line breaks after its last blank.
        QTest::newRow("break at last blank") << QStringLiteral("hello world") << 8 << 0 << 2;
        // "hello" fits exactly up to the blank that follows it.
        QTest::newRow("word ends at the width") << QStringLiteral("hello world") << 5 << 0 << 2;
        QTest::newRow("two words a line") << QStringLiteral("aaa bbb ccc ddd") << 7 << 0 << 2;
        QTest::newRow("long word alone") << QStringLiteral("abcdefghijklmnop") << 5 << 0 << 1;
        // The long word takes a line of its own, "word" the next.
        QTest::newRow("long word then word")
            << QStringLiteral("supercalifragilistic word") << 6 << 0 << 2;
        // An ellipsis of the text's own is no sign of elision.
        QTest::newRow("own ellipsis fits") << QStringLiteral("wait\u2026") << 10 << 0 << 1;
        // Unspaced word: break after its "-" (before the next blank); "ij klm" then breaks at
        // its blank on a later line.
        QTest::newRow("hyphen in long word") << QStringLiteral("abcdefgh-ij klm") << 5 << 0 << 3;
        // Later lines break after the latest "-" or blank: "aa bb-" | "cccc".
        QTest::newRow("hyphen on a later line") << QStringLiteral("x\naa bb-cccc") << 8 << 0 << 3;
        // First line of blanks only: break after the first "-" behind the cut.
        QTest::newRow("leading blanks, hyphen")
            << QStringLiteral("   abcdefgh-ij klm") << 6 << 0 << 2;
        // Leading blanks with nothing to break at: only the blanks are skipped.
        QTest::newRow("leading blanks, one word") << QStringLiteral("   abcdefghij") << 6 << 0 << 2;
        QTest::newRow("cjk, two a line") << QStringLiteral("一二三四五六") << 0 << 2 << 3;
        QTest::newRow("cjk, odd count") << QStringLiteral("一二三四五") << 0 << 2 << 3;
        // "ab" | "一" (a "-" follows, so the break stays before it) | "-cd".
        QTest::newRow("cjk before hyphen") << QStringLiteral("ab一-cd") << 2 << 1 << 3;
        // Not even the CJK character fits and a "-" follows it: the break position would be 0;
        // the character still takes a line, then "-a" is one word.
        QTest::newRow("nothing fits before hyphen") << QStringLiteral("一-a") << 1 << 0 << 2;
    }

    void lines()
    {
        QFETCH(QString, text);
        QFETCH(int, cells);
        QFETCH(int, cjkCells);
        QFETCH(int, lines);
        QCOMPARE(Util::calculateTextHeight(text, QFontMetrics(m_font), widthFor(cells, cjkCells)),
                 lines);
    }

    void everyWidthEnds()
    {
        // Each step consumes at least one character, whatever the width.
        const QFontMetrics metrics(m_font);
        const QString text =
            QStringLiteral("  一-a b--c\u2026 -一二 - x\n\n-- ab一-cd supercalifragilistic");
        for (int width = -1; width <= widthFor(30); ++width) {
            const int lines = Util::calculateTextHeight(text, metrics, width);
            QVERIFY(lines >= 3);
            QVERIFY(lines <= text.size() + 3);
        }
    }

    // The interface font puts CJK text into a fallback family whose lines are taller than the
    // Latin family's (fonts-dejavu-core and fonts-noto-cjk, tools/debian-packages.txt).
    void drawnLineHeight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("drawingFamily");
        QTest::newRow("latin") << QStringLiteral("Firmware Version")
                               << QStringLiteral("DejaVu Sans");
        QTest::newRow("cjk") << QStringLiteral("固件版本") << QStringLiteral("Noto Sans CJK SC");
        QTest::newRow("mixed, two lines") << QStringLiteral("Vistrel \u65b0\u529f\u80fd\nv1.0")
                                          << QStringLiteral("Noto Sans CJK SC");
        QTest::newRow("empty") << QString() << QStringLiteral("DejaVu Sans");
    }

    void drawnLineHeight()
    {
        QFETCH(QString, text);
        QFETCH(QString, drawingFamily);
        QFont font(QStringLiteral("DejaVu Sans, Noto Sans CJK SC"));
        font.setPixelSize(15);
        QFont drawing(drawingFamily);
        drawing.setPixelSize(15);
        QVERIFY2(QFontInfo(drawing).family() == drawingFamily,
                 qPrintable(drawingFamily + QStringLiteral(" is not installed")));
        const int expected = QFontMetrics(drawing).height();
        QVERIFY(qAbs(Util::drawnLineHeight(text, font) - expected) <= 1);
        QVERIFY(Util::drawnLineHeight(text, font) >= QFontMetrics(font).height());
    }
};

QTEST_MAIN(TestUtilTextHeight)
#include "tst_utiltextheight.moc"

// The application font draws every language of the interface: from the font files when a
// packager put them into font/, else from the installed families the project depends on
// (fonts-dejavu-core, fonts-noto-cjk).

#include "main/AppFonts.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexa::pc;

namespace {

// Installed font files (fonts-dejavu-core) that stand in for font files of our own.
const char* const kSerifFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char* const kMonoFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

}  // namespace

class TestAppFonts : public QObject
{
    Q_OBJECT

private slots:
    void withoutFontFilesInstalledFamiliesStandIn();
    void fontFilesComeFirst();
    void everyScriptIsDrawnWithoutBoxes();
};

void TestAppFonts::withoutFontFilesInstalledFamiliesStandIn()
{
    QTemporaryDir empty;
    const AppFonts::Families families = AppFonts::choose(empty.path());
    QVERIFY(!families.latinFromFile);
    QVERIFY(!families.cjkFromFile);
    QVERIFY2(AppFonts::latinFallbacks().contains(families.latin),
             qPrintable(families.latin
                        + QStringLiteral(" is no Latin stand-in: is "
                                         "fonts-dejavu-core installed?")));
    QVERIFY2(AppFonts::cjkFallbacks().contains(families.cjk),
             qPrintable(families.cjk
                        + QStringLiteral(" is no CJK stand-in: is fonts-noto-cjk "
                                         "installed?")));
}

// Any font file under the expected names is taken, whatever family it holds.
void TestAppFonts::fontFilesComeFirst()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(QLatin1String(kSerifFile), dir.filePath("Montserrat-Regular.ttf")));
    QVERIFY(QFile::copy(QLatin1String(kMonoFile), dir.filePath("SourceHanSansCN-Bold.otf")));
    const AppFonts::Families families = AppFonts::choose(dir.path());
    QVERIFY(families.latinFromFile);
    QVERIFY(families.cjkFromFile);
    QCOMPARE(families.latin, QStringLiteral("DejaVu Serif"));
    QCOMPARE(families.cjk, QStringLiteral("DejaVu Sans Mono"));
}

// The font the application sets when no font file is shipped: no script falls into boxes, and
// CJK text is drawn by the CJK family rather than by whatever fontconfig finds.
void TestAppFonts::everyScriptIsDrawnWithoutBoxes()
{
    QTemporaryDir empty;
    const AppFonts::Families families = AppFonts::choose(empty.path());
    const QList<AppFonts::ScriptCoverage> rows = AppFonts::coverage(AppFonts::font(families));
    QVERIFY(rows.size() >= 5);
    for (const AppFonts::ScriptCoverage& row : rows) {
        QVERIFY2(!row.missingGlyphs,
                 qPrintable(row.script + QStringLiteral(": boxes in ") + row.sample));
        QVERIFY2(!row.families.isEmpty(), qPrintable(row.script));
    }
    for (const AppFonts::ScriptCoverage& row : rows) {
        if (row.script == QLatin1String("Latin"))
            QCOMPARE(row.families, QStringList{families.latin});
        if (row.script.contains(QLatin1String("Chinese"))
            || row.script == QLatin1String("Japanese"))
            QVERIFY2(row.families.contains(families.cjk), qPrintable(row.families.join(',')));
    }
}

QTEST_MAIN(TestAppFonts)
#include "tst_appfonts.moc"

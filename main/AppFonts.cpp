#include "main/AppFonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtDebug>

namespace vexa::pc::AppFonts {

namespace {

const char* const kLatinFile = "Montserrat-Regular.ttf";
const char* const kCjkFile = "SourceHanSansCN-Bold.otf";

// What the interface writes: the language names of the language popup, the default preset
// names, the brackets of the remote-controller help and the signs of the translations.
struct Sample
{
    const char* script;
    const char* text;
};
const Sample kSamples[] = {
    {"Latin", "Vistrel Gerät Posición ¿¡ ß"},    {"Simplified Chinese", "简体中文预置位"},
    {"Traditional Chinese", "繁體中文預定位置"}, {"Japanese", "日本語ポジションメモリ"},
    {"CJK punctuation", "「」！，。"},           {"Signs", "±° ® – „“ «» …"},
};

// The first family of a font file; empty when the file is missing or gives none.
QString loadFile(const QString& path)
{
    if (!QFile::exists(path))
        return {};
    const QStringList families =
        QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path));
    return families.isEmpty() ? QString() : families.first();
}

QString firstInstalled(const QStringList& wanted)
{
    const QStringList installed = QFontDatabase().families();
    for (const QString& family : wanted) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return QFont().family();
}

}  // namespace

// DejaVu Sans is about as wide as the Latin font file, so the fixed-size windows fit the same
// texts with either.
QStringList latinFallbacks()
{
    return {QStringLiteral("Montserrat"), QStringLiteral("DejaVu Sans")};
}

// Noto Sans CJK SC is the same design as the CJK font file under another name.
QStringList cjkFallbacks()
{
    return {QStringLiteral("Source Han Sans CN"), QStringLiteral("Source Han Sans SC"),
            QStringLiteral("Noto Sans CJK SC")};
}

Families choose(const QString& fontDir)
{
    Families result;
    result.latin = loadFile(fontDir + QLatin1Char('/') + QLatin1String(kLatinFile));
    result.latinFromFile = !result.latin.isEmpty();
    if (!result.latinFromFile)
        result.latin = firstInstalled(latinFallbacks());
    result.cjk = loadFile(fontDir + QLatin1Char('/') + QLatin1String(kCjkFile));
    result.cjkFromFile = !result.cjk.isEmpty();
    if (!result.cjkFromFile)
        result.cjk = firstInstalled(cjkFallbacks());
    return result;
}

QFont font(const Families& families)
{
    QFont result(families.latin + QLatin1String(", ") + families.cjk);
    result.setItalic(false);
    return result;
}

ScriptCoverage coverageOf(const QFont& font, const QString& script, const QString& sample)
{
    ScriptCoverage row{script, sample, {}, false};
    QTextLayout layout(sample, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        // The first family reports the whole family list it was asked for.
        QString family = run.rawFont().familyName();
        if (family.contains(QLatin1Char(',')))
            family = QFontInfo(font).family();
        if (!row.families.contains(family))
            row.families.append(family);
        if (run.glyphIndexes().contains(0))
            row.missingGlyphs = true;
    }
    return row;
}

QList<ScriptCoverage> coverage(const QFont& font)
{
    QList<ScriptCoverage> result;
    for (const Sample& sample : kSamples)
        result.append(
            coverageOf(font, QLatin1String(sample.script), QString::fromUtf8(sample.text)));
    return result;
}

void logCoverage(const Families& families, const QFont& font)
{
    qInfo().noquote() << "Latin font:" << families.latin
                      << (families.latinFromFile ? "(font file)" : "(installed)");
    qInfo().noquote() << "CJK font:" << families.cjk
                      << (families.cjkFromFile ? "(font file)" : "(installed)");
    for (const ScriptCoverage& row : coverage(font)) {
        if (row.missingGlyphs)
            qWarning().noquote() << "No font draws all of" << row.script << row.sample
                                 << "- drawn with" << row.families.join(QLatin1String(", "));
        else
            qInfo().noquote() << "Font for" << row.script
                              << "text:" << row.families.join(QLatin1String(", "));
    }
}

}  // namespace vexa::pc::AppFonts

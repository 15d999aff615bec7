#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QFont;

namespace vexa::pc::AppFonts {

// The two families of the application font, Latin first and CJK second: the font files in
// `fontDir` when they are there and load, else an installed family of the same role, else the
// default family. The font files are not shipped; a packager may drop them into font/.
struct Families
{
    QString latin;
    QString cjk;
    bool latinFromFile = false;
    bool cjkFromFile = false;
};
Families choose(const QString& fontDir);

// The application font: Latin text takes the first family, everything else falls back to the
// second.
QFont font(const Families& families);

// Installed families that stand in for the font files, in order of preference.
QStringList latinFallbacks();
QStringList cjkFallbacks();

// How one script of the interface is drawn with a font: the families that draw its sample
// text, and whether any of its characters has no glyph (drawn as a box).
struct ScriptCoverage
{
    QString script;
    QString sample;
    QStringList families;
    bool missingGlyphs = false;
};
QList<ScriptCoverage> coverage(const QFont& font);
// The same for any text, under the name `script`.
ScriptCoverage coverageOf(const QFont& font, const QString& script, const QString& sample);

// Logs the families of the application font and which family draws each script.
void logCoverage(const Families& families, const QFont& font);

}  // namespace vexa::pc::AppFonts

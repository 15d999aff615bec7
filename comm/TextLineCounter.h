#pragma once

#include <QString>

class QFontMetrics;

namespace vexa::pc {

// Private to comm/: counts the visual lines of a word-wrapped text the way the message and
// progress dialogs lay it out. A line is filled as far as the font's right elision shows it
// fits, then broken at a blank, after a "-", or between CJK characters (U+2E80 and up), which
// may break anywhere; a word too long for any line takes one line of its own.
class TextLineCounter
{
public:
    TextLineCounter(const QFontMetrics& metrics, int width);

    // Lines of `text`, whose parts separated by "\n" start new lines; at least 1.
    int count(const QString& text) const;

private:
    struct Break
    {
        int position;    // characters of the rest that go on this line
        bool wholeWord;  // the rest is one unbreakable word, counted with what follows it
    };

    int countPart(const QString& part, int linesBefore) const;
    Break findBreak(const QString& rest, int fitting, bool firstLineOfText) const;
    Break breakInsideWord(const QString& rest, int fitting, int lastSpace,
                          bool firstLineOfText) const;
    Break breakInUnspacedWord(const QString& rest, int fitting) const;
    static int breakAfterLeadingSpaces(const QString& rest, int fitting);

    const QFontMetrics& m_metrics;
    int m_width;
};

}  // namespace vexa::pc

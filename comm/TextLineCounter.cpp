#include "comm/TextLineCounter.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace vexa::pc {

namespace {

const QChar kSpace = QLatin1Char(' ');
const QChar kHyphen = QLatin1Char('-');

// From U+2E80 on (CJK radicals onwards) a line may break between any two characters.
bool breaksAnywhere(QChar c)
{
    return c.unicode() >= 0x2E80;
}

// Index of the last character before `end` that may break anywhere, or -1.
int lastBreakAnywhereBefore(const QString& text, int end)
{
    for (int i = std::min(end, int(text.size())) - 1; i >= 0; --i) {
        if (breaksAnywhere(text.at(i)))
            return i;
    }
    return -1;
}

QChar charAtOrSpace(const QString& text, int index)
{
    return index < text.size() ? text.at(index) : kSpace;
}

// The last `c` at or before `from`, or -1. QString::lastIndexOf finds nothing when `from` is
// the text's length, which a line that fits up to its last character asks for.
int lastIndexAtOrBefore(const QString& text, QChar c, int from)
{
    return text.isEmpty() ? -1 : text.lastIndexOf(c, std::min(from, int(text.size()) - 1));
}

bool onlySpacesBefore(const QString& text, int end)
{
    return std::all_of(text.begin(), text.begin() + end, [](QChar c) { return c == kSpace; });
}

}  // namespace

TextLineCounter::TextLineCounter(const QFontMetrics& metrics, int width)
    : m_metrics(metrics)
    , m_width(width)
{
}

int TextLineCounter::count(const QString& text) const
{
    int lines = 0;
    const QStringList parts = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (const QString& part : parts)
        lines = countPart(part, lines);
    return lines;
}

int TextLineCounter::countPart(const QString& part, int linesBefore) const
{
    int lines = linesBefore;
    QString rest = part;
    for (;;) {
        const int previous = lines++;
        const QString elided = m_metrics.elidedText(rest, Qt::ElideRight, m_width);
        // The text itself may hold an ellipsis, so only a change tells that it was cut.
        if (elided == rest || rest.isEmpty())
            return lines;
        // The elided text keeps `fitting - 1` characters, so rest[fitting - 1] is the first one
        // that did not fit.
        const int fitting = std::clamp(int(elided.size()), 1, int(rest.size()));
        const Break split = findBreak(rest, fitting, previous == 0);
        if (split.wholeWord)
            lines = previous;
        int next = split.position;
        while (next < rest.size() && rest.at(next) == kSpace)
            ++next;
        // Not even one character fits: it still takes a line, so the count always ends.
        rest = rest.mid(std::max(next, 1));
    }
}

TextLineCounter::Break TextLineCounter::findBreak(const QString& rest, int fitting,
                                                  bool firstLineOfText) const
{
    QChar last = rest.at(fitting - 1);
    QChar next = charAtOrSpace(rest, fitting);
    int n = fitting - 1;
    const int spaceAfter = rest.indexOf(kSpace, fitting);
    if (spaceAfter >= 1 && m_metrics.horizontalAdvance(rest.left(spaceAfter)) <= m_width) {
        n = spaceAfter - 1;
        last = rest.at(n);
        next = kSpace;
    }
    if (next == kSpace || last == kSpace || breaksAnywhere(next) || breaksAnywhere(last)) {
        const bool hyphenFollows = n + 1 < rest.size() && rest.at(n + 1) == kHyphen;
        return {hyphenFollows ? n : n + 1, false};
    }
    return breakInsideWord(rest, fitting, lastIndexAtOrBefore(rest, kSpace, n), firstLineOfText);
}

TextLineCounter::Break TextLineCounter::breakInsideWord(const QString& rest, int fitting,
                                                        int lastSpace, bool firstLineOfText) const
{
    if (lastSpace < 0)
        return breakInUnspacedWord(rest, fitting);
    if (!firstLineOfText) {
        const int at = std::max({lastIndexAtOrBefore(rest, kHyphen, fitting), lastSpace,
                                 lastBreakAnywhereBefore(rest, fitting)});
        return {at + 1, false};
    }
    const bool leadingSpacesOnly = onlySpacesBefore(rest, lastSpace + 1);
    return {leadingSpacesOnly ? breakAfterLeadingSpaces(rest, fitting) : lastSpace + 1, false};
}

TextLineCounter::Break TextLineCounter::breakInUnspacedWord(const QString& rest, int fitting) const
{
    const int anywhere = lastBreakAnywhereBefore(rest, fitting);
    if (anywhere >= 0)
        return {anywhere + 1, false};
    const int spaceAfter = rest.indexOf(kSpace, fitting);
    if (spaceAfter < 0)
        return {int(rest.size()), true};
    const int hyphen = lastIndexAtOrBefore(rest, kHyphen, spaceAfter);
    return {(hyphen >= fitting ? hyphen : spaceAfter) + 1, false};
}

int TextLineCounter::breakAfterLeadingSpaces(const QString& rest, int fitting)
{
    const int hyphen = rest.indexOf(kHyphen, fitting);
    const int space = rest.indexOf(kSpace, fitting);
    if (hyphen >= 0 && (space < 0 || hyphen < space))
        return hyphen + 1;
    // With no space either, break at the start so that only the leading spaces are skipped.
    return space >= 0 ? space + 1 : 0;
}

}  // namespace vexa::pc

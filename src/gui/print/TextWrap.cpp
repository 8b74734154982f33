/*
 * Wraps text greedily: WrapText adds words to a line while the result still measures within the
 * limit, and FittingPrefix cuts a word that is too wide on its own.
 */
#include "gui/print/TextWrap.h"

namespace stovix {
namespace {

QString WithoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The length of the longest start of `word` that fits, at least one character.
qsizetype FittingPrefix(const QString& word, int maxWidth, const std::function<int(const QString&)>& width)
{
    qsizetype fits = 0;
    qsizetype next = 0;
    while (next < word.size()) {
        // A surrogate pair is one step of two units, so a cut cannot split it.
        next += word[next].isHighSurrogate() && next + 1 < word.size() ? 2 : 1;
        if (fits > 0 && width(word.left(next)) > maxWidth)
            break;
        fits = next;
    }
    return fits;
}

}  // namespace

QStringList WrapText(const QString& text, int maxWidth, const std::function<int(const QString&)>& width)
{
    if (width(text) <= maxWidth)
        return {text};
    QStringList lines;
    QString line;
    // At one unit a character and a maxWidth of 5, "ab cdefghij k" becomes "ab", "cdefg" and "hij
    // k".
    for (QString word : text.split(QLatin1Char(' '))) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (width(joined) <= maxWidth) {
            line = joined;
            continue;
        }
        if (!WithoutTrailingBlanks(line).isEmpty())
            lines << WithoutTrailingBlanks(line);
        while (width(word) > maxWidth) {
            const qsizetype cut = FittingPrefix(word, maxWidth, width);
            lines << word.left(cut);
            word = word.mid(cut);
        }
        line = word;
    }
    // Text of blanks alone still gives one empty line, so PrintField can take the first or last
    // line without a check.
    if (!WithoutTrailingBlanks(line).isEmpty() || lines.isEmpty())
        lines << WithoutTrailingBlanks(line);
    return lines;
}

}  // namespace stovix

/*
 * Lays out text by terminal columns instead of QString length: DisplayWidth adds up the columns of
 * each code point, and AlignedColumns measures all left texts before it writes the first row.
 */
#include "textcolumns.h"

#include <algorithm>

namespace na::numeric {

namespace {

bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
           || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
           || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
           || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

int DisplayWidth(const QString &text)
{
    int width = 0;
    // UCS-4 joins surrogate pairs, so a character above U+FFFF counts once and can match the last
    // range of isWide.
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category cat = QChar::category(c);
        // U+200B is a format character, not a mark, hence its own test.
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing || c == 0x200B)
            continue;
        width += isWide(c) ? 2 : 1;
    }
    return width;
}

QString AlignedColumns(const std::vector<std::pair<QString, QString>> &rows, int indent, int gap)
{
    int left = 0;
    for (const auto &[l, r] : rows)
        left = std::max(left, DisplayWidth(l));
    QString out;
    for (const auto &[l, r] : rows) {
        out += QString(indent, QLatin1Char(' ')) + l;
        // A row without right text gets no trailing blanks. Otherwise, with gap 2, lefts of width
        // 2 and 4 are followed by 4 and 2 blanks.
        if (!r.isEmpty())
            out += QString(left - DisplayWidth(l) + gap, QLatin1Char(' ')) + r;
        out += QLatin1Char('\n');
    }
    return out;
}

}  // namespace na::numeric

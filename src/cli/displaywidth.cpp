#include "cli/displaywidth.h"

#include <QList>
#include <QStringView>

namespace na::cli {

namespace {

bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F)       // Hangul initial consonants
           || (c >= 0x2E80 && c <= 0x303E)    // CJK radicals, punctuation
           || (c >= 0x3041 && c <= 0x33FF)    // kana, CJK symbols
           || (c >= 0x3400 && c <= 0x4DBF)    // CJK extension A
           || (c >= 0x4E00 && c <= 0x9FFF)    // CJK unified ideographs
           || (c >= 0xA000 && c <= 0xA4CF)    // Yi
           || (c >= 0xAC00 && c <= 0xD7A3)    // Hangul syllables
           || (c >= 0xF900 && c <= 0xFAFF)    // CJK compatibility ideographs
           || (c >= 0xFE30 && c <= 0xFE4F)    // CJK compatibility forms
           || (c >= 0xFF00 && c <= 0xFF60)    // full-width forms
           || (c >= 0xFFE0 && c <= 0xFFE6)    // full-width signs
           || (c >= 0x1F300 && c <= 0x1F64F)  // pictographs, emoticons
           || (c >= 0x20000 && c <= 0x3FFFD); // CJK extensions B and later
}

}  // namespace

int DisplayWidth(const QString &text)
{
    int width = 0;
    for (const uint c : QStringView(text).toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing)
            continue;
        width += isWide(c) ? 2 : 1;
    }
    return width;
}

QString PadToWidth(const QString &text, int columns)
{
    const int width = DisplayWidth(text);
    return width >= columns ? text : text + QString(columns - width, QLatin1Char(' '));
}

}  // namespace na::cli

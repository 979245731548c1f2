#pragma once
// Text columns on a terminal: a Chinese character takes two, so help
// texts are aligned by display width, not by character count.

#include <QString>

namespace na::cli {

// Columns `text` takes on a terminal: 2 for each East Asian wide or
// full-width character (CJK ideographs, kana, Hangul, full-width forms and
// punctuation such as "，" and "（"), 0 for a combining mark, 1 otherwise.
int DisplayWidth(const QString &text);
// `text` followed by blanks up to `columns` display columns (as it is when
// already that wide or wider).
QString PadToWidth(const QString &text, int columns);

}  // namespace na::cli

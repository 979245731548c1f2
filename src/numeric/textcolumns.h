#pragma once
// Text laid out in columns on a terminal, where a Chinese character takes two
// columns and a Latin letter one.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace na::numeric {

// Columns a text takes on a terminal: East Asian wide and full-width
// characters count two, combining marks none, everything else one.
int DisplayWidth(const QString &text);

// Rows of (left, right) with every right text starting in the same column:
// the widest left text plus `gap` spaces, after `indent` spaces. One line per
// row, each ending in "\n".
QString AlignedColumns(const std::vector<std::pair<QString, QString>> &rows, int indent = 2, int gap = 2);

}  // namespace na::numeric

#pragma once
// The font every window of the program uses.

#include <QByteArray>
#include <QFont>
#include <QString>

#include <optional>

namespace na::ui {

// `base` with the program's families and size: the windows are laid out in
// twips for a 9-point Chinese font (12 pixels), so every caption fits its
// place; the first of the families that is installed is used.
QFont ProgramFont(const QFont &base);

// WenQuanYi Micro Hei maps ℃ (U+2103) to a glyph with no outline, and Qt
// trusts a font's character map, so no other font is asked and ℃ stays blank.
// From the font file `font` (a TrueType font, or face `face` of a collection)
// this makes a TrueType font whose ℃ glyph is the font's own ° and C side by
// side in the glyph's width; every other glyph, the metrics and the hints stay
// as they are, so text without ℃ is drawn to the pixel as before. Nothing when
// the face's ℃ has an outline already or the file is not one it can read.
std::optional<QByteArray> WithCelsiusSign(const QByteArray &font, int face = 0);

// Registers WithCelsiusSign of the installed WenQuanYi Micro Hei under its own
// family, where it stands in for the installed face; call it once the
// application exists. The id of the registered font, -1 when there was
// nothing to register.
int RegisterCelsiusSign(const QString &fontFile = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));

}  // namespace na::ui

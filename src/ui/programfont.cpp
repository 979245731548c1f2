/*
 * Copies the base font, keeps its family as the last fallback and sizes it in pixels, independent
 * of screen DPI.
 */
#include "programfont.h"

#include <QStringList>

namespace na::ui {

QFont ProgramFont(const QFont &base)
{
    QFont font = base;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      base.family()});
    font.setPixelSize(12);
    return font;
}

}  // namespace na::ui

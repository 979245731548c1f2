/*
 * Lists the selectors' texts and turns a chosen text back into its value. Apart from the gain, a
 * text's position in its list is the index into a parallel table, so lists and tables must keep
 * the same order and length.
 */
#include "selectoritems.h"

namespace na::ui {

QStringList ScaleItems()
{
    return {"100", "200", "500", "1K", "2K", "5K", "10K", "20K", "50K",
            "100K", "200K", "500K", "1M", "2M", "5M", "10M"};
}

QStringList RangeItems() { return {QStringLiteral("1KΩ"), QStringLiteral("10KΩ"), QStringLiteral("100KΩ"), QStringLiteral("1MΩ")}; }
QStringList VoltageItems() { return {"2Vp-p", "1Vp-p", "0.4Vp-p", "0.2Vp-p"}; }
QStringList GainItems() { return {"X1", "X5"}; }

std::optional<double> ScaleOfItem(const QString &text)
{
    static const double ohms[] = {100, 200, 500, 1e3, 2e3, 5e3, 1e4, 2e4, 5e4,
                                  1e5, 2e5, 5e5, 1e6, 2e6, 5e6, 1e7};
    // The match is case-sensitive: "5K" is item 5 and gives 5000, while "5k" gives -1.
    const int i = ScaleItems().indexOf(text);
    if (i < 0)
        return std::nullopt;
    return ohms[i];
}

std::optional<engine::Range> RangeOfItem(const QString &text)
{
    const int i = RangeItems().indexOf(text);
    if (i < 0)
        return std::nullopt;
    // Relies on kAllRanges having the order of RangeItems().
    return engine::kAllRanges[std::size_t(i)];
}

std::optional<engine::Voltage> VoltageOfItem(const QString &text)
{
    const int i = VoltageItems().indexOf(text);
    if (i < 0)
        return std::nullopt;
    return engine::kAllVoltages[std::size_t(i)];
}

std::optional<engine::Gain> GainOfItem(const QString &text)
{
    if (text == QLatin1String("X1"))
        return engine::Gain::X1;
    if (text == QLatin1String("X5"))
        return engine::Gain::X5;
    return std::nullopt;
}

QString ScaleItemForRange(const QString &text)
{
    // One entry per range item: "1MΩ" is item 3 and gives the second "100K".
    static const char *const items[] = {"1K", "10K", "100K", "100K"};
    const int i = RangeItems().indexOf(text);
    return i >= 0 ? QString::fromLatin1(items[i]) : QString();
}

}  // namespace na::ui

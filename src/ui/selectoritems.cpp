/*
 * Builds the selector lists and turns a chosen text back into its value by its position in the
 * list. The range, voltage and gain lists are generated from the engine's arrays, so item i is
 * element i there; the scales use two hand-written tables instead.
 */
#include "selectoritems.h"

namespace na::ui {

QStringList ScaleItems()
{
    return {"100", "200", "500", "1K", "2K", "5K", "10K", "20K", "50K",
            "100K", "200K", "500K", "1M", "2M", "5M", "10M"};
}

QStringList RangeItems()
{
    QStringList items;
    for (const engine::Range range : engine::kAllRanges)
        items.append(engine::RangeText(range));
    return items;
}

QStringList VoltageItems()
{
    QStringList items;
    for (const engine::Voltage voltage : engine::kAllVoltages)
        items.append(engine::VoltageText(voltage));
    return items;
}

QStringList GainItems()
{
    QStringList items;
    for (const engine::Gain gain : engine::kAllGains)
        items.append(engine::GainText(gain));
    return items;
}

std::optional<double> ScaleOfItem(const QString &text)
{
    // Parallel to ScaleItems(): an item added, removed or moved there needs the same change here.
    // "5K" is found at index 5, which gives 5e3.
    static const double ohms[] = {100, 200, 500, 1e3, 2e3, 5e3, 1e4, 2e4, 5e4,
                                  1e5, 2e5, 5e5, 1e6, 2e6, 5e6, 1e7};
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
    const int i = GainItems().indexOf(text);
    if (i < 0)
        return std::nullopt;
    return engine::kAllGains[std::size_t(i)];
}

QString ScaleItemForRange(const QString &text)
{
    // One scale for each range, in the order of engine::kAllRanges. A new range needs an entry
    // here, as the index is not checked against this table.
    static const char *const items[] = {"1K", "10K", "100K", "100K"};
    const int i = RangeItems().indexOf(text);
    return i >= 0 ? QString::fromLatin1(items[i]) : QString();
}

}  // namespace na::ui

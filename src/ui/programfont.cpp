/*
 * Picks the interface font and rebuilds a TrueType font in memory so that an empty ℃ glyph gets an
 * outline composed of the font's own ° and C. Bytes flow one way: the file is split into tables,
 * the character map yields three glyph numbers, a composite glyph is spliced into "glyf", "loca"
 * is rewritten to match, and the tables are joined again with fresh offsets and checksums. Failed
 * reads are remembered by the readers and tested at checkpoints, so a truncated file ends in
 * nullopt. Registering hands the result to Qt's font database.
 */
#include "programfont.h"

#include <QFile>
#include <QFontDatabase>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace na::ui {

QFont ProgramFont(const QFont &base)
{
    // Starts from a copy, so weight, style and the other attributes of `base` carry over; only
    // families and size are replaced.
    QFont font = base;
    // Order is preference: Qt takes the first family it can find, and the family of `base` comes
    // last as the fallback.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      base.family()});
    // A size in pixels replaces any point size `base` had, so the text height doesn't follow the
    // screen's DPI.
    font.setPixelSize(12);
    return font;
}

namespace {

// Big-endian reads inside a font file; a read past the end gives 0 and
// leaves ok() false.
class FontReader {
public:
    // Keeps a reference, not a copy: the array must outlive the reader, and assigning to it
    // changes what the reader sees.
    explicit FontReader(const QByteArray &bytes) : m_bytes(bytes) {}
    // Once false it stays false, so one test after a run of reads covers them all.
    bool ok() const { return m_ok; }
    std::uint32_t read(qint64 offset, int width)
    {
        // Offsets are 64-bit, so sums of the 32-bit offsets found in a file can't wrap round and
        // slip past this test.
        if (offset < 0 || offset + width > m_bytes.size()) {
            m_ok = false;
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | std::uint8_t(m_bytes[offset + i]);
        return value;
    }
    std::uint32_t u16(qint64 offset) { return read(offset, 2); }
    // The cast restores the sign: 0xfffe reads as -2.
    std::int16_t s16(qint64 offset) { return std::int16_t(read(offset, 2)); }
    std::uint32_t u32(qint64 offset) { return read(offset, 4); }
    QByteArray slice(qint64 offset, qint64 length)
    {
        if (offset < 0 || length < 0 || offset + length > m_bytes.size()) {
            m_ok = false;
            return {};
        }
        // The file's own bytes, not a copy: the file outlives the tables.
        return QByteArray::fromRawData(m_bytes.constData() + offset, length);
    }

private:
    const QByteArray &m_bytes;
    bool m_ok = true;
};

// Keeps the low 16 bits only, high byte first; negative coordinates arrive already cast to their
// two's complement form.
void AppendU16(QByteArray &out, std::uint32_t value)
{
    out.append(char((value >> 8) & 0xff));
    out.append(char(value & 0xff));
}

void AppendU32(QByteArray &out, std::uint32_t value)
{
    AppendU16(out, value >> 16);
    AppendU16(out, value & 0xffff);
}

// The array of five is four letters and the terminator, so a tag of another length doesn't
// compile. Tag("ttcf") is 0x74746366, the value u32() reads from those four bytes.
constexpr std::uint32_t Tag(const char (&name)[5])
{
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

// One table of the font; `bytes` may be a view into the source file, valid only while that file's
// array lives.
struct Table {
    std::uint32_t tag = 0;
    QByteArray bytes;
};

// The glyph a character maps to in a format 4 or 12 map (0: none).
std::uint32_t GlyphOf(FontReader &font, qint64 cmap, char32_t character)
{
    const std::uint32_t subtables = font.u16(cmap + 2);
    for (std::uint32_t i = 0; i < subtables && font.ok(); ++i) {
        const std::uint32_t platform = font.u16(cmap + 4 + 8 * qint64(i));
        // Only Unicode (0) and Windows (3) maps are searched; a character missing from one is
        // looked for in the next.
        if (platform != 0 && platform != 3)
            continue;
        const qint64 map = cmap + font.u32(cmap + 4 + 8 * qint64(i) + 4);
        const std::uint32_t format = font.u16(map);
        if (format == 4 && character <= 0xffff) {
            // The map stores twice the segment count. The arrays follow one another, with two
            // padding bytes after the ends: for 3 segments, ends start at 14, starts at 22, deltas
            // at 28 and range offsets at 34.
            const std::uint32_t segments = font.u16(map + 6) / 2;
            const qint64 ends = map + 14;
            const qint64 starts = ends + 2 * segments + 2;
            const qint64 deltas = starts + 2 * segments;
            const qint64 rangeOffsets = deltas + 2 * segments;
            for (std::uint32_t k = 0; k < segments && font.ok(); ++k) {
                const std::uint32_t start = font.u16(starts + 2 * k);
                if (character < start || character > font.u16(ends + 2 * k))
                    continue;
                // The delta is added modulo 65536, which is how it moves glyph numbers down:
                // 0x2103 + 0xe000 = 0x10103, masked to 0x0103.
                const std::uint32_t delta = font.u16(deltas + 2 * k);
                const std::uint32_t rangeOffset = font.u16(rangeOffsets + 2 * k);
                if (rangeOffset == 0)
                    return (character + delta) & 0xffff;
                // A range offset counts bytes from its own entry, hence the entry's position in
                // the sum. A stored 0 means no glyph and must not have the delta added.
                const std::uint32_t id = font.u16(rangeOffsets + 2 * k + rangeOffset + 2 * (character - start));
                return id == 0 ? 0 : (id + delta) & 0xffff;
            }
        } else if (format == 12) {
            // Format 12 lists groups of 12 bytes (first character, last character, first glyph),
            // with glyph numbers running on through the group.
            const std::uint32_t groups = font.u32(map + 12);
            for (std::uint32_t k = 0; k < groups && font.ok(); ++k) {
                const qint64 group = map + 16 + 12 * qint64(k);
                const std::uint32_t start = font.u32(group);
                if (character >= start && character <= font.u32(group + 4))
                    return font.u32(group + 8) + (character - start);
            }
        }
    }
    return 0;
}

// Sum of the big-endian 32-bit words, modulo 2^32, a short tail counted as if padded with zeros,
// as SfntOf pads it. The five bytes 00 00 00 01 80 give 1 + 0x80000000 = 0x80000001.
std::uint32_t Checksum(const QByteArray &table)
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(table.constData());
    const qsizetype whole = table.size() / 4 * 4;
    std::uint32_t sum = 0;
    for (qsizetype i = 0; i < whole; i += 4)
        sum += std::uint32_t(bytes[i]) << 24 | std::uint32_t(bytes[i + 1]) << 16 | std::uint32_t(bytes[i + 2]) << 8 |
               bytes[i + 3];
    std::uint32_t last = 0;
    for (qsizetype i = whole; i < whole + 4; ++i)
        last = (last << 8) | (i < table.size() ? bytes[i] : 0);
    return table.size() > whole ? sum + last : sum;
}

// A font file of these tables, each on a four-byte boundary.
QByteArray SfntOf(std::uint32_t version, const QList<Table> &tables)
{
    QByteArray out;
    qsizetype size = 12 + 16 * tables.size();
    for (const Table &table : tables)
        size += (table.bytes.size() + 3) / 4 * 4;
    out.reserve(size);
    const auto count = std::uint32_t(tables.size());
    std::uint32_t power = 1;
    std::uint32_t log2 = 0;
    // Finds the largest power of two within the count for the header's search fields: 10 tables
    // give power 8 and log2 3, written as 128, 3 and 32.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    AppendU32(out, version);
    AppendU16(out, count);
    AppendU16(out, power * 16);
    AppendU16(out, log2);
    AppendU16(out, count * 16 - power * 16);
    std::uint32_t offset = 12 + 16 * count;
    for (const Table &table : tables) {
        AppendU32(out, table.tag);
        AppendU32(out, Checksum(table.bytes));
        AppendU32(out, offset);
        AppendU32(out, std::uint32_t(table.bytes.size()));
        // Must advance exactly as the padding below does: the record holds the true length, say 5,
        // while the next table starts 8 bytes on.
        offset += (std::uint32_t(table.bytes.size()) + 3) & ~3u;
    }
    for (const Table &table : tables) {
        out.append(table.bytes);
        out.append(QByteArray((4 - table.bytes.size() % 4) % 4, '\0'));
    }
    return out;
}

}  // namespace

std::optional<QByteArray> WithCelsiusSign(const QByteArray &file, int face)
{
    FontReader font(file);
    qint64 directory = 0;
    // A collection begins with a list of directory offsets, one per face; in a single font the
    // directory is at 0 and `face` is not looked at.
    if (font.u32(0) == Tag("ttcf")) {
        if (face < 0 || std::uint32_t(face) >= font.u32(8))
            return std::nullopt;
        directory = font.u32(12 + 4 * qint64(face));
    }
    const std::uint32_t version = font.u32(directory);
    // Accepts TrueType outlines only, since the new glyph is built in the "glyf" format.
    if (version != 0x00010000 || !font.ok())
        return std::nullopt;

    QList<Table> tables;
    // The iterators it returns stay valid only while nothing is added to `tables`; below, only the
    // bytes of entries are replaced.
    auto find = [&tables](std::uint32_t tag) {
        return std::find_if(tables.begin(), tables.end(), [tag](const Table &t) { return t.tag == tag; });
    };
    qint64 cmap = -1;
    const std::uint32_t count = font.u16(directory + 4);
    for (std::uint32_t i = 0; i < count && font.ok(); ++i) {
        const qint64 record = directory + 12 + 16 * qint64(i);
        const std::uint32_t tag = font.u32(record);
        // Kept as an offset in the whole file because GlyphOf reads through `font`, not through a
        // slice.
        if (tag == Tag("cmap"))
            cmap = font.u32(record + 8);
        tables.append({tag, font.slice(font.u32(record + 8), font.u32(record + 12))});
    }
    const auto head = find(Tag("head"));
    const auto loca = find(Tag("loca"));
    const auto glyf = find(Tag("glyf"));
    const auto maxp = find(Tag("maxp"));
    if (!font.ok() || cmap < 0 || head == tables.end() || loca == tables.end() || glyf == tables.end() ||
        maxp == tables.end())
        return std::nullopt;

    const std::uint32_t celsius = GlyphOf(font, cmap, U'\u2103');
    const std::uint32_t degree = GlyphOf(font, cmap, U'\u00b0');
    const std::uint32_t letterC = GlyphOf(font, cmap, U'C');
    FontReader headTable(head->bytes);
    FontReader locaTable(loca->bytes);
    FontReader glyfTable(glyf->bytes);
    FontReader maxpTable(maxp->bytes);
    // Short offsets are stored halved: an entry of 300 means byte 600.
    const bool longOffsets = headTable.u16(50) != 0;
    const std::uint32_t glyphs = maxpTable.u16(4);
    auto offsetOf = [&](std::uint32_t glyph) -> qint64 {
        return longOffsets ? qint64(locaTable.u32(4 * qint64(glyph))) : 2 * qint64(locaTable.u16(2 * qint64(glyph)));
    };
    if (celsius == 0 || degree == 0 || letterC == 0 || celsius >= glyphs || degree >= glyphs || letterC >= glyphs)
        return std::nullopt;
    // Equal neighbouring offsets mean an empty glyph, so `at` is also the place where the new
    // outline goes in. The range test above guarantees that entry celsius + 1 belongs to the
    // table.
    const qint64 at = offsetOf(celsius);
    if (offsetOf(celsius + 1) != at || offsetOf(degree + 1) == offsetOf(degree) ||
        offsetOf(letterC + 1) == offsetOf(letterC) || !headTable.ok() || !locaTable.ok() || !maxpTable.ok())
        return std::nullopt;  // ℃ has an outline, or ° or C has none

    // The advance and ink of each part, and the sign's advance.
    auto advanceOf = [&](std::uint32_t glyph) -> std::optional<int> {
        const auto hhea = find(Tag("hhea"));
        const auto hmtx = find(Tag("hmtx"));
        if (hhea == tables.end() || hmtx == tables.end())
            return std::nullopt;
        FontReader hheaTable(hhea->bytes);
        FontReader hmtxTable(hmtx->bytes);
        const std::uint32_t metrics = hheaTable.u16(34);
        // Glyphs past the last full record share its advance: with 300 records, glyph 500 uses
        // record 299. With none, metrics - 1 wraps round, and the test below refuses the font.
        const int advance = int(hmtxTable.u16(4 * qint64(std::min(glyph, metrics - 1))));
        if (!hheaTable.ok() || !hmtxTable.ok() || metrics == 0)
            return std::nullopt;
        return advance;
    };
    struct Box {
        int xMin, yMin, xMax, yMax;
    };
    // The box follows the two-byte contour count at the start of an outline; read for ° and C
    // only, whose outlines were found non-empty.
    auto boxOf = [&](std::uint32_t glyph) {
        const qint64 o = offsetOf(glyph);
        return Box{glyfTable.s16(o + 2), glyfTable.s16(o + 4), glyfTable.s16(o + 6), glyfTable.s16(o + 8)};
    };
    const std::optional<int> width = advanceOf(celsius);
    const Box d = boxOf(degree);
    const Box c = boxOf(letterC);
    if (!width || !glyfTable.ok())
        return std::nullopt;
    // ° then C, as far apart as ° stands from its own left edge, the pair
    // centred in the sign's advance.
    const int gap = std::max(d.xMin, 0);
    const int ink = (d.xMax - d.xMin) + gap + (c.xMax - c.xMin);
    if (ink > *width)
        return std::nullopt;
    // With width 1000, ° from 50 to 350 and C from 60 to 560, gap is 50, ink 850 and left 75. Then
    // degreeX is 25 and letterX 365, so ° covers 75 to 375 and C 425 to 925, leaving 75 on the
    // right too.
    const int left = (*width - ink) / 2;
    const int degreeX = left - d.xMin;
    const int letterX = left + (d.xMax - d.xMin) + gap - c.xMin;

    // A composite glyph: two components placed by x and y, on the pixel grid.
    QByteArray sign;
    AppendU16(sign, 0xffff);  // numberOfContours -1: composite
    AppendU16(sign, std::uint16_t(left));
    AppendU16(sign, std::uint16_t(std::min(d.yMin, c.yMin)));
    AppendU16(sign, std::uint16_t(left + ink));
    AppendU16(sign, std::uint16_t(std::max(d.yMax, c.yMax)));
    constexpr std::uint32_t kWords = 0x0001, kXyValues = 0x0002, kRoundToGrid = 0x0004, kMore = 0x0020;
    // kMore announces another component; the last one must go without it, or a reader would go on
    // past the glyph's end.
    AppendU16(sign, kWords | kXyValues | kRoundToGrid | kMore);
    AppendU16(sign, degree);
    AppendU16(sign, std::uint16_t(degreeX));
    AppendU16(sign, 0);
    AppendU16(sign, kWords | kXyValues | kRoundToGrid);
    AppendU16(sign, letterC);
    AppendU16(sign, std::uint16_t(letterX));
    AppendU16(sign, 0);
    // The 26 bytes become 28. An even length is needed for halved offsets to stay exact.
    sign.append(QByteArray((4 - sign.size() % 4) % 4, '\0'));

    QByteArray newLoca;
    newLoca.reserve(qsizetype(glyphs + 1) * (longOffsets ? 4 : 2));
    // Runs one past the last glyph, as the final entry marks where that glyph ends. The sign's own
    // start stays put and later entries move by its size, which gives it its length.
    for (std::uint32_t glyph = 0; glyph <= glyphs; ++glyph) {
        const qint64 offset = offsetOf(glyph) + (glyph > celsius ? sign.size() : 0);
        // Halved offsets reach 131070 bytes at most; if the insertion pushes an entry beyond that,
        // no font is made.
        if (longOffsets)
            AppendU32(newLoca, std::uint32_t(offset));
        else if (offset / 2 > 0xffff)
            return std::nullopt;
        else
            AppendU16(newLoca, std::uint32_t(offset / 2));
    }
    // Covers the reads of the loop above and keeps both pieces of the splice inside the old table.
    if (!locaTable.ok() || at > glyf->bytes.size())
        return std::nullopt;
    QByteArray newGlyf;
    newGlyf.reserve(glyf->bytes.size() + sign.size());
    newGlyf.append(glyf->bytes.constData(), at).append(sign).append(glyf->bytes.constData() + at,
                                                                    glyf->bytes.size() - at);
    // Replaced only now because the readers refer to these very arrays: an earlier assignment
    // would make offsetOf read the new offsets.
    glyf->bytes = newGlyf;
    loca->bytes = newLoca;
    return SfntOf(version, tables);
}

int RegisterCelsiusSign(const QString &fontFile)
{
    QFile file(fontFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Uses face 0 of a collection. A -1 comes back alike for a file that can't be opened, a font
    // that needs or allows no new sign, and data Qt rejects.
    const std::optional<QByteArray> font = WithCelsiusSign(file.readAll());
    return font ? QFontDatabase::addApplicationFontFromData(*font) : -1;
}

}  // namespace na::ui

// The calibration file reader on arbitrary bytes. A refused file gives a
// message naming the file and no set; an accepted one holds only values the
// program itself could have written, and written again and read back it is
// the same set, byte for byte.

#include "engine/accuracysettings.h"
#include "formats/calibrationfile.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace na;

namespace {

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "fuzz_calibrationfile: %s\n", what);
    std::abort();
}

void CheckValues(const engine::CalibrationSet &set)
{
    for (const engine::SlotCalibration &slot : set.slotList) {
        const engine::OhmSpan span = engine::StandardSpan(slot.slot.range);
        if (!(slot.standardOhm >= span.low && slot.standardOhm <= span.high))
            Fail("a standard outside its range's span was accepted");
        for (std::size_t n = 0; n < slot.magnitudeFactor.size(); ++n) {
            if (!(std::isfinite(slot.magnitudeFactor[n]) && slot.magnitudeFactor[n] > 0))
                Fail("a magnitude factor that is not positive and finite was accepted");
            if (!(std::abs(slot.phaseOffset[n]) <= 180))
                Fail("a phase offset beyond 180 degrees was accepted");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString name = QStringLiteral("校准.json");
    const formats::CalibrationReadResult read = formats::ReadCalibration(bytes, name);
    if (!read) {
        if (read.fault == formats::CalibrationFault::None || !read.message.contains(name))
            Fail("a refusal without its fault or without the file's name");
        return 0;
    }
    if (!read.message.isEmpty())
        Fail("an accepted file with a message");
    CheckValues(*read.set);
    const QByteArray written = formats::CalibrationFileBytes(*read.set);
    const formats::CalibrationReadResult again = formats::ReadCalibration(written, name);
    if (!again)
        Fail("the file written from an accepted set is refused");
    if (formats::CalibrationFileBytes(*again.set) != written)
        Fail("an accepted set does not survive writing and reading back");
    return 0;
}

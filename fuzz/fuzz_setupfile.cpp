// The setup file reader on arbitrary bytes, checked against the default
// sweep. A refused file gives a message naming the file and no setup; an
// accepted one, written again, reads back to the same file.

#include "engine/measurement.h"
#include "formats/setupfile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace na;

namespace {

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "fuzz_setupfile: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString name = QStringLiteral("/fuzz/配置.json");
    const engine::SweepRequest base;
    const formats::SetupReadResult read = formats::ParseSetup(bytes, name, base);
    if (read.setup.has_value() == read.error.has_value())
        Fail("neither a setup nor an error, or both");
    if (read.error) {
        if (!read.error->message.contains(name))
            Fail("a refusal without the file's name");
        return 0;
    }
    const formats::Setup &setup = *read.setup;
    const QByteArray written = formats::SetupBytes(setup.request, setup.calibrationText, setup.limits, setup.bins);
    const formats::SetupReadResult again = formats::ParseSetup(written, name, base);
    if (!again.setup)
        Fail("the file written from an accepted setup is refused");
    const formats::Setup &back = *again.setup;
    if (formats::SetupBytes(back.request, back.calibrationText, back.limits, back.bins) != written)
        Fail("an accepted setup does not survive writing and reading back");
    return 0;
}

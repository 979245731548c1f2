// Made of the command-line library alone, so that its link and its ldd show
// what the command line needs: QtCore and QtSerialPort, no widget.

#include "cli/commandline.h"
#include "cli/commandoptions.h"

int main()
{
    const auto parsed = na::cli::ParseCommandLine({QStringLiteral("measure"), QStringLiteral("--calibration"),
                                                   QStringLiteral("c.json")});
    // Taken by address so that the whole front end is linked in.
    int (*volatile run)(int, char **) = &na::cli::RunCommand;
    return parsed.options && run ? 0 : 1;
}

#include "app/application.h"
#include "app/reportentry.h"
#include "cli/commandline.h"

int main(int argc, char **argv)
{
    // The commands run before any application object exists, so they never
    // touch a window system; nor does the refusal of a mistyped one.
    if (na::app::IsReportCommand(argc, argv))
        return na::app::RunReportCommand(argc, argv);
    if (na::cli::IsCommand(argc, argv) || na::cli::NamesUnknownCommand(argc, argv))
        return na::cli::RunCommand(argc, argv);
    if (na::cli::AsksForHelp(argc, argv))
        na::cli::PrintCommandList(argc, argv);  // then the window's options
    return na::app::Run(argc, argv);
}

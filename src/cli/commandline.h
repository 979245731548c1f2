#pragma once
// The command line's entry, called from main() before any application
// object exists: the commands run on a QCoreApplication, so they need no
// window system (no DISPLAY, no QT_QPA_PLATFORM, over ssh, in CI).

namespace na::cli {

// True when the first argument names a command ("calibrate", "measure").
bool IsCommand(int argc, char **argv);
// True when the first argument is neither an option nor a command (a
// mistyped command, a stray word): RunCommand refuses it, before any window
// system is touched.
bool NamesUnknownCommand(int argc, char **argv);
// Runs that command; returns its exit status (see ExitStatus). It speaks
// the window's language: --language zh|en, else the choice stored from the
// options dialog, else English when LANGUAGE or LANG names it, else Chinese.
int RunCommand(int argc, char **argv);

// True when the arguments ask for the program's help ("-h", "--help")
// without a command.
bool AsksForHelp(int argc, char **argv);
// Writes the list of commands to standard output, to stand before the
// window's options in the program's help, in the language the commands
// would speak (see RunCommand).
void PrintCommandList(int argc, char **argv);

}  // namespace na::cli

#pragma once
// The program's name and version as its files state them (the Touchstone
// header of an export, for one): the window and the command line take them
// from here, so the same sweep gives the same bytes in both.

namespace na::engine {

inline constexpr char kProgramName[] = "network-analyser";
inline constexpr char kProgramVersion[] = "1.1";

}  // namespace na::engine

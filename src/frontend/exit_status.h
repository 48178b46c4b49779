// The exit statuses of both programs, in one place: scripts across many PCs act on them, so a
// number means the same in the window program and the console program.
#pragma once

namespace hmr {

inline constexpr int kExitOk = 0;

// harrowmere: the window cannot open at all (no usable display, no platform plugin).
inline constexpr int kExitWindowCannotStart = 1;
// harrowmere --selftest: a step failed or the report could not be written.
inline constexpr int kExitSelftestFailed = 1;
// harrowmere-cli over many inputs: --fail-on names the status of an assessed input.
inline constexpr int kExitFailOnMatch = 1;

// A command line that cannot be used: an unknown option, or --registry without a file.
inline constexpr int kExitUsageError = 2;

// The file given with --registry cannot be used.
inline constexpr int kExitBadRegistryFile = 3;

// harrowmere-cli: standard output, or standard error for an error, could not be written in full.
inline constexpr int kExitOutputNotWritten = 4;

}  // namespace hmr

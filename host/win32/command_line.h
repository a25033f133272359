#pragma once

#include <cstddef>

// Builds a Windows-style raw command line from argv: the program name, in
// double quotes when it holds a blank or another byte 0x01-0x20 (or begins
// with a quote), then every argument byte for byte, joined by single blanks.
// Writes at most size bytes including the NUL and returns the length the whole
// line needs, without the NUL.
std::size_t BuildCommandLine(int argc, const char *const *argv, char *out, std::size_t size);

// Makes the process's command line, which GetCommandLineA returns, from argv.
void SetCommandLineFromArgv(int argc, const char *const *argv);

// The line made by SetCommandLineFromArgv (empty before it).
char *HostCommandLine();

#pragma once

// The message text: this process's own raw command line past its program name
// (SkipProgramName), read in place from the buffer that GetCommandLineA
// returns.
const char *CommandTail();

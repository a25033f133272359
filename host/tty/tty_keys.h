#pragma once

#include <cstddef>

#include "box_keys.h"

// What the bytes a key sends are, in the terms of the box's key rule
// (box_keys.h), apart from the terminal itself.

struct TerminalKey {
    BoxKey key;         // Return, Tab, the arrows, Escape, or what it types (0 for nothing of ours)
    bool endOfInput;    // Ctrl+D: end of input, as a cooked terminal would have it
    std::size_t length; // bytes taken; 0 when they only begin a key
};

// The first key in bytes[0, size), size at least 1. An ESC may begin an
// escape sequence, so until complete says that nothing more is coming soon,
// an ESC alone or a sequence cut short takes nothing (length 0). Only ASCII
// letters and digits type a character: the box's own keys are among them, and
// the bytes of another character set mean nothing alone.
TerminalKey ParseKey(const unsigned char *bytes, std::size_t size, bool complete);

#pragma once

#include <string>
#include <vector>

// How the terminal box lays out its text, apart from the terminal: the text
// as the terminal gets it, one character at a time, with the columns each
// takes.

struct TerminalChar {
    std::string bytes; // in the terminal's charset; " " is a blank, "\n" a break
    int width;         // columns: 0 for a combining mark, 2 for a wide character
};

// The text broken into lines at most columns wide: at each "\n", and else at
// the last blank that fits (the blanks there are dropped) or, for a word
// wider than the line, between two of its characters. A character is never
// split, and a mark of width 0 stays with the character before it. A
// character wider than the line gets a line of its own. Blanks that end a
// line are dropped.
std::vector<std::string> WrapForTerminal(const std::vector<TerminalChar> &text, int columns);

// The button line with the selected button in brackets: "[Yes]  No" or
// " Yes  [No]" (the words stay in place as the brackets move), or "[OK]".
std::string ButtonLine(bool yesNo, int selected);

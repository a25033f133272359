#pragma once

#include <cstddef>
#include <string>
#include <vector>

// How both boxes lay out their text, apart from where it is shown:
//   NarrowToText (narrow_text.h) → PrepareText → LayoutText (wrap, then clip
//   with an ellipsis)
// Widths come from a function the box passes: pixels for X, columns for a
// terminal.

// The width of text[at] with the pen at x on its line (a tab's width depends
// on where it starts; a shaped character's on its neighbours); context is the
// caller's own.
typedef int (*MeasureChar)(const std::u32string &text, std::size_t at, int x, void *context);

// What PrepareText does with a tab: blanks up to the next multiple of eight
// characters (a terminal's columns), or kept for a box that measures its
// stops in pixels.
enum TabsAs { TabsAsBlanks, TabsKept };

// The text as a box lays it out: "\r\n" and a lone "\r" as "\n", tabs as
// tabs says, and every other control character (C0, DEL, C1) as
// controlShownAs, or dropped when that is 0.
std::u32string PrepareText(const std::u32string &text, char32_t controlShownAs, TabsAs tabs = TabsAsBlanks);

// Whether a line may break at ch, the blank dropped at the break: a space or
// a tab. (No other white space: a no-break space holds its words together.)
bool IsBreakBlank(char32_t ch);

// How far a tab at x goes: to the next multiple of stop after x (a full stop
// from a stop), at least one unit; stop is at least one.
int TabAdvance(int x, int stop);

// One line of the box: text[begin, end), width wide without the blanks that
// end it.
struct TextLine {
    std::size_t begin;
    std::size_t end;
    int width;
};

struct TextLayout {
    std::vector<TextLine> lines;
    int width;    // of the widest line, with the ellipsis
    bool clipped; // text was left over when maxLines were full: an ellipsis follows the last line
};

struct TextLimits {
    int maxWidth;
    std::size_t maxLines; // at least one line is always made
    int ellipsisWidth;    // of what marks a clipped text
};

// Where the cluster that starts at text[at] ends: characters that a line is
// never cut between (grapheme clusters, grapheme_clusters.h, for a box that
// draws them whole).
typedef std::size_t (*ClusterEndAt)(const char32_t *text, std::size_t length, std::size_t at);

// Breaks prepared text into lines at most maxWidth wide: at each "\n", and
// else at the last blank (a space or a kept tab) that fits (the blanks there are dropped) or, for a
// word wider than the line, inside the word. A character wider than maxWidth
// gets a line of its own. Stops after maxLines lines, so that the cost is
// bounded by what the box can show and not by the length of the text; then
// the last line is shortened so that the ellipsis still fits after it.
// Lines are cut only between clusters, each character its own cluster
// without clusters.
TextLayout LayoutText(const std::u32string &text, const TextLimits &limits, MeasureChar measure, void *context,
                      ClusterEndAt clusters = nullptr);

// C0 controls, DEL and C1 controls: never shown as they are, on either box.
bool IsControl(char32_t ch);

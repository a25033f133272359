#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "box_geometry.h"
#include "box_labels.h"
#include "box_rect.h"

// What assistive technology is told about the box: the objects, their roles,
// names, states and places, worked out from what the box shows. Pure, so that
// the tables test it; a11y_answers.cpp only puts the answers on the bus.

// The box as the screen reader sees it.
struct A11yView {
    std::string tool;      // the application's name: "askyn", "tellok"
    std::string caption;   // UTF-8
    std::u32string text;   // the whole text as shown, before it is wrapped
    int buttonCount;
    std::string labels[2]; // UTF-8, as the buttons show them
    char32_t mnemonics[2]; // the buttons' underlined letters as a key types them, or 0
    int width, height;     // of the window
    BoxRect textBlock;    // in the window
    BoxRect buttons[2];   // in the window
};

// The view of tool's box that shows caption (UTF-8) and text with labels laid
// out as geometry, in pixels of a window width by height, at scale pixels to
// the window's unit (1 on X11; the buffer's scale on Wayland): what every box
// tells readers.
A11yView ViewOfBox(const char *tool, const std::string &caption, const std::u32string &text, const BoxLabels &labels,
                   const BoxGeometry &geometry, int width, int height, int scale);

// What the box is doing now.
struct A11yNow {
    int focus;    // the focused button
    bool mapped;  // the window is on the screen
    bool active;  // and has the keyboard's focus
    int x, y;     // the window's top left corner on the screen
};

// The objects: the application, its window, the text's label, the buttons.
enum A11yNode { NodeNone = -1, NodeApplication, NodeWindow, NodeLabel, NodeFirstButton };

// The object path of a node, and back: NodeNone for a path that names none
// of this view's objects.
std::string A11yPath(int node);
int A11yNodeAt(const A11yView &view, const char *path);

int A11yParent(int node); // NodeNone for the application
int A11yChildCount(const A11yView &view, int node);
int A11yChild(const A11yView &view, int node, int index); // NodeNone past the end
int A11yIndexInParent(int node);

// AT-SPI's role number and name.
std::uint32_t A11yRole(int node);
const char *A11yRoleName(int node);

std::string A11yName(const A11yView &view, int node);
std::string A11yDescription(const A11yView &view, int node);

// A button's key binding as GTK gives its mnemonic ("<Alt>y"); empty for a
// button without one and for the other objects.
std::string A11yKeyBinding(const A11yView &view, int node);

// AT-SPI's state set: bit n of the 64 is state n.
std::uint64_t A11yStates(const A11yNow &now, int node);

// The D-Bus interfaces a node has beyond Accessible.
std::vector<const char *> A11yInterfaces(int node);
bool A11yHas(int node, const char *interface);

// Where a node is, in AT-SPI's coordinate types: 0 the screen, 1 the
// window, 2 the parent. The application has no place: all zero.
BoxRect A11yExtents(const A11yView &view, const A11yNow &now, int node, std::uint32_t coordinates);

// The node at a point (NodeNone for none): the deepest child of node
// that holds it.
int A11yNodeAtPoint(const A11yView &view, const A11yNow &now, int node, int x, int y, std::uint32_t coordinates);

// The characters [start, end) of the text as UTF-8, as AT-SPI's Text asks
// for them: an end of -1 or past the text means its end, a start before 0
// means 0, an empty range gives nothing.
std::string A11yTextRange(const std::u32string &text, int start, int end);

// The kinds of piece of the text AT-SPI's Text asks for: GetTextAtOffset's
// boundary types in their order; GetStringAtOffset's granularities map onto
// the *Start ones (a paragraph is a line: the text's lines are its own line
// breaks, not the box's wrapping).
enum A11yPiece {
    PieceChar,
    PieceWordStart,
    PieceWordEnd,
    PieceSentenceStart,
    PieceSentenceEnd,
    PieceLineStart,
    PieceLineEnd,
    PieceCount
};

struct A11ySpan {
    int start, end;
};

// The piece of the text at offset, as ATK defines it: from the boundary of
// that kind at or before offset to the next one after it (the text's start
// and end count as boundaries); for a character, that character. At the
// text's end a character is empty and any other piece is the last one. An
// offset outside the text or an unknown kind gives an empty span there.
A11ySpan A11yPieceAt(const std::u32string &text, int offset, int piece);

// GetStringAtOffset's granularity as a piece, PieceCount for an unknown one.
int A11yPieceOfGranularity(std::uint32_t granularity);

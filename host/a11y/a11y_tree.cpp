/*
 * Describes the box as a small tree of numbered nodes for assistive technology: the application
 * holds the window, and the window holds the text label and then the buttons. ViewOfBox takes a
 * copy of what does not change; the other functions work out their answers from that view, from
 * the changing state in A11yNow and from a node number, and keep nothing between calls. Node
 * numbers arriving as paths go through A11yNodeAt first, because several functions index the
 * button arrays by node without a check of their own.
 */
#include "a11y_tree.h"

#include <algorithm>
#include <cstring>

#include "box_keys.h"
#include "narrow_text.h"

namespace {

// This path begins with pathPrefix too, so A11yNodeAt compares it whole before it looks for a
// number after the prefix.
const char rootPath[] = "/org/a11y/atspi/accessible/root";
const char pathPrefix[] = "/org/a11y/atspi/accessible/";

// AT-SPI's numbers for what the box uses of them.
enum : std::uint32_t { RoleAlert = 2, RoleLabel = 29, RolePushButton = 43, RoleApplication = 75 };
// These are bit positions, not masks: Bit turns them into a set. Two of them lie above 31, so the
// set needs 64 bits.
enum : std::uint32_t {
    StateActive = 1,
    StateEnabled = 8,
    StateFocusable = 11,
    StateFocused = 12,
    StateHorizontal = 14,
    StateModal = 16,
    StateMultiLine = 17,
    StateSensitive = 24,
    StateShowing = 25,
    StateVisible = 30,
    StateSelectableText = 38,
    StateIsDefault = 39,
};

std::uint64_t Bit(std::uint32_t state)
{
    // The one is widened before the shift; shifting a plain int by 38 would be undefined.
    return std::uint64_t(1) << state;
}

// There is no upper limit here: a number past the last button also passes, so the count is checked
// where it matters.
bool IsButton(int node)
{
    return node >= NodeFirstButton;
}

} // namespace

A11yView ViewOfBox(const char *tool, const std::string &caption, const std::u32string &text, const BoxLabels &labels,
                   const BoxGeometry &geometry, int width, int height, int scale)
{
    // Readers get unscaled units, while the geometry comes in scaled ones. Integer division drops
    // the remainder: at scale 2, a width of 301 becomes 150. The scale must not be 0.
    const auto unscaled = [scale](const BoxRect &r) {
        return BoxRect{r.x / scale, r.y / scale, r.width / scale, r.height / scale};
    };
    A11yView view = {};
    view.tool = tool;
    view.caption = caption;
    view.text = text;
    view.buttonCount = geometry.buttonCount;
    view.width = width / scale;
    view.height = height / scale;
    view.textBlock = unscaled(geometry.text);
    for (int i = 0; i < geometry.buttonCount; ++i) {
        const BoxLabel &label = labels.labels[i];
        view.labels[i] = TextToUtf8(label.text);
        // The mnemonic is an index into the label, negative for none. The view keeps the folded
        // character itself, with 0 for none, which A11yKeyBinding tests.
        view.mnemonics[i] = label.mnemonic < 0 ? 0 : FoldedKeyCharacter(label.text[std::size_t(label.mnemonic)]);
        view.buttons[i] = unscaled(geometry.buttons[i]);
    }
    return view;
}

std::string A11yPath(int node)
{
    if (node == NodeApplication)
        return rootPath;
    return pathPrefix + std::to_string(node);
}

int A11yNodeAt(const A11yView &view, const char *path)
{
    if (std::strcmp(path, rootPath) == 0)
        return NodeApplication;
    // The array's size counts its terminating zero, which must not be compared.
    const std::size_t prefix = sizeof pathPrefix - 1;
    if (std::strncmp(path, pathPrefix, prefix) != 0)
        return NodeNone;
    const char *digits = path + prefix;
    // One digit, no sign or leading zero: the paths A11yPath makes and no
    // other spelling of them.
    if (digits[0] < '1' || digits[0] > '9' || digits[1] != '\0')
        return NodeNone;
    const int node = digits[0] - '0';
    // With two buttons, NodeFirstButton and the number after it are nodes, and the next is not.
    return node < NodeFirstButton + view.buttonCount ? node : NodeNone;
}

int A11yParent(int node)
{
    if (node == NodeWindow)
        return NodeApplication;
    if (node == NodeLabel || IsButton(node))
        return NodeWindow;
    return NodeNone;
}

int A11yChildCount(const A11yView &view, int node)
{
    if (node == NodeApplication)
        return 1;
    if (node == NodeWindow)
        return 1 + view.buttonCount;
    return 0;
}

int A11yChild(const A11yView &view, int node, int index)
{
    if (index < 0 || index >= A11yChildCount(view, node))
        return NodeNone;
    // Index 0 is the label, 1 the first button, 2 the second: this holds only while
    // NodeFirstButton comes right after NodeLabel. A11yIndexInParent reverses it.
    return node == NodeApplication ? NodeWindow : NodeLabel + index;
}

int A11yIndexInParent(int node)
{
    if (node == NodeWindow)
        return 0;
    if (node == NodeLabel || IsButton(node))
        return node - NodeLabel;
    return -1;
}

// Any number not named here counts as a button, so the node must be known to exist.
std::uint32_t A11yRole(int node)
{
    switch (node) {
    case NodeApplication:
        return RoleApplication;
    case NodeWindow:
        return RoleAlert;
    case NodeLabel:
        return RoleLabel;
    default:
        return RolePushButton;
    }
}

const char *A11yRoleName(int node)
{
    switch (node) {
    case NodeApplication:
        return "application";
    case NodeWindow:
        return "alert";
    case NodeLabel:
        return "label";
    default:
        return "push button";
    }
}

std::string A11yName(const A11yView &view, int node)
{
    switch (node) {
    case NodeApplication:
        return view.tool;
    case NodeWindow:
        return view.caption;
    case NodeLabel:
        return A11yTextRange(view.text, 0, -1);
    default:
        // The index is not checked against buttonCount; the caller passes an existing node.
        return view.labels[node - NodeFirstButton];
    }
}

std::string A11yDescription(const A11yView &, int)
{
    // None, as GTK's dialogs have none: a reader announcing the alert reads
    // its label already, and a description holding the text said it twice.
    return std::string();
}

std::string A11yKeyBinding(const A11yView &view, int node)
{
    if (!IsButton(node) || node - NodeFirstButton >= view.buttonCount)
        return std::string();
    const char32_t letter = view.mnemonics[node - NodeFirstButton];
    if (!letter)
        return std::string();
    // A mnemonic kept as y gives <Alt>y.
    std::string binding = "<Alt>";
    AppendUtf8(binding, letter);
    return binding;
}

std::uint64_t A11yStates(const A11yNow &now, int node)
{
    if (node == NodeApplication)
        return 0;
    std::uint64_t states = Bit(StateEnabled) | Bit(StateSensitive);
    if (now.mapped)
        states |= Bit(StateShowing) | Bit(StateVisible);
    if (node == NodeWindow) {
        states |= Bit(StateModal);
        if (now.mapped && now.active)
            states |= Bit(StateActive);
    } else if (node == NodeLabel) {
        states |= Bit(StateMultiLine) | Bit(StateSelectableText);
    } else {
        const int button = node - NodeFirstButton;
        states |= Bit(StateFocusable) | Bit(StateHorizontal);
        // The first button is the default one wherever the focus is.
        if (button == 0)
            states |= Bit(StateIsDefault);
        // A button hidden from sight, or in a window without the keyboard,
        // is no focus to announce.
        if (button == now.focus && now.mapped && now.active)
            states |= Bit(StateFocused);
    }
    return states;
}

std::vector<const char *> A11yInterfaces(int node)
{
    // The vector holds pointers to string literals, which stay valid after it is gone.
    std::vector<const char *> interfaces = {"org.a11y.atspi.Accessible"};
    if (node == NodeApplication) {
        interfaces.push_back("org.a11y.atspi.Application");
        return interfaces;
    }
    interfaces.push_back("org.a11y.atspi.Component");
    if (node == NodeLabel)
        interfaces.push_back("org.a11y.atspi.Text");
    if (IsButton(node))
        interfaces.push_back("org.a11y.atspi.Action");
    return interfaces;
}

bool A11yHas(int node, const char *interface)
{
    for (const char *name : A11yInterfaces(node))
        if (std::strcmp(name, interface) == 0)
            return true;
    return false;
}

// Coordinates are 0 for the screen, 2 for the parent, and anything else for the window. With the
// window at 200, 100 and a button at 10, 50 in it, 0 gives 210, 150, while 1 and 2 both give 10,
// 50, as the button's parent is the window. The application gets an empty rectangle.
BoxRect A11yExtents(const A11yView &view, const A11yNow &now, int node, std::uint32_t coordinates)
{
    BoxRect r = {0, 0, 0, 0};
    if (node == NodeWindow)
        r = {0, 0, view.width, view.height};
    else if (node == NodeLabel)
        r = view.textBlock;
    else if (IsButton(node))
        r = view.buttons[node - NodeFirstButton];
    else
        return r;
    // The window's own parent is the application, which has no place, so
    // the window is on the screen in both.
    const bool onScreen = coordinates == 0 || (coordinates == 2 && node == NodeWindow);
    if (onScreen) {
        r.x += now.x;
        r.y += now.y;
    }
    return r;
}

// Looks at direct children only: asked of the application, it finds the window and not the button
// under the point. Label and buttons have no children and give NodeNone.
int A11yNodeAtPoint(const A11yView &view, const A11yNow &now, int node, int x, int y, std::uint32_t coordinates)
{
    for (int i = 0; i < A11yChildCount(view, node); ++i) {
        const int child = A11yChild(view, node, i);
        BoxRect r = A11yExtents(view, now, child, coordinates);
        // Children of the window are given in its coordinates under "parent".
        if (coordinates == 2 && node == NodeApplication)
            r = A11yExtents(view, now, child, 0);
        if (RectHolds(r, x, y))
            return child;
    }
    return NodeNone;
}

std::string A11yTextRange(const std::u32string &text, int start, int end)
{
    // Offsets count characters, not UTF-8 bytes. A negative end means the end of the text, and a
    // start at or past the end gives an empty string.
    const int length = int(text.size());
    if (end < 0 || end > length)
        end = length;
    if (start < 0)
        start = 0;
    std::string utf8;
    for (int i = start; i < end; ++i)
        AppendUtf8(utf8, text[std::size_t(i)]);
    return utf8;
}

namespace {

// Unicode's white space that parts words and sentences: the blanks, tab and
// line feed, the no-break, typographic and ideographic spaces.
bool IsWhiteSpace(char32_t ch)
{
    return ch == U' ' || ch == U'\t' || ch == U'\n' || ch == U'\u00a0' || (ch >= U'\u2000' && ch <= U'\u200a') ||
           ch == U'\u202f' || ch == U'\u205f' || ch == U'\u3000';
}

// A mark alone ends nothing: the callers also want white space after it, so 3.5 stays whole.
bool EndsSentence(char32_t ch)
{
    return ch == U'.' || ch == U'!' || ch == U'?' || ch == U'\u2026' || ch == U'\u3002' || ch == U'\uff01' ||
           ch == U'\uff1f';
}

// The position just after the sentence that the white space before at ends,
// or 0 when none ends there.
std::size_t SentenceEndBefore(const std::u32string &text, std::size_t at)
{
    std::size_t i = at;
    while (i > 0 && IsWhiteSpace(text[i - 1]) && text[i - 1] != U'\n')
        --i;
    // A line feed ends a sentence even without a mark before it, so a heading on its own line is
    // one.
    if (i > 0 && text[i - 1] == U'\n')
        return i;
    // In "Hi. You", at 4 the walk back stops at 3, just after the dot, and 3 is returned. With no
    // white space before at, i equals at and the answer is 0.
    return i < at && i > 0 && EndsSentence(text[i - 1]) ? i : 0;
}

// Whether a piece of this kind begins at i, 0 < i < text.size().
bool IsBoundary(const std::u32string &text, std::size_t i, int piece)
{
    const char32_t before = text[i - 1], here = text[i];
    switch (piece) {
    case PieceWordStart:
        return !IsWhiteSpace(here) && IsWhiteSpace(before);
    case PieceWordEnd:
        return IsWhiteSpace(here) && !IsWhiteSpace(before);
    case PieceSentenceStart:
        return !IsWhiteSpace(here) && SentenceEndBefore(text, i) != 0;
    case PieceSentenceEnd:
        return EndsSentence(before) && IsWhiteSpace(here);
    case PieceLineStart:
        return before == U'\n';
    case PieceLineEnd:
        return here == U'\n';
    default:
        return false;
    }
}

} // namespace

A11ySpan A11yPieceAt(const std::u32string &text, int offset, int piece)
{
    const int length = int(text.size());
    // A bad offset or piece gives an empty span at the nearest valid position: for a text of 5,
    // offset 9 gives 5, 5.
    if (offset < 0 || offset > length || piece < 0 || piece >= PieceCount)
        return {std::max(0, std::min(offset, length)), std::max(0, std::min(offset, length))};
    if (piece == PieceChar)
        return {offset, std::min(offset + 1, length)};
    // At the end, the piece before it.
    const std::size_t at = std::size_t(offset < length ? offset : std::max(0, length - 1));
    // Walks out both ways to the nearest boundaries; the text's two ends count as boundaries
    // without being tested, as IsBoundary reads the character before. In "Yes or no", offset 5
    // gives 4 to 7 by word starts, "or " with its blank, and 3 to 6 by word ends.
    std::size_t start = at;
    while (start > 0 && !IsBoundary(text, start, piece))
        --start;
    std::size_t end = at + 1;
    while (end < text.size() && !IsBoundary(text, end, piece))
        ++end;
    // For an empty text, end is 1 here and is brought back to 0.
    return {int(start), int(std::min(end, text.size()))};
}

int A11yPieceOfGranularity(std::uint32_t granularity)
{
    switch (granularity) {
    case 0:
        return PieceChar;
    case 1:
        return PieceWordStart;
    case 2:
        return PieceSentenceStart;
    case 3:
    case 4: // a paragraph: the text's lines are its paragraphs
        return PieceLineStart;
    default:
        // PieceCount is no piece, and A11yPieceAt answers it with an empty span.
        return PieceCount;
    }
}

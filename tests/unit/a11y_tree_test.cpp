/*
 * Checks the tree of accessible objects a box presents to screen readers: paths, parents and
 * children, roles, names, states, places and pieces of text. Two sample views, a question with two
 * buttons and a notice with one, feed most of the checks. What changes while a box is up, such as
 * focus and window position, is passed separately, so one view can be tested in several
 * situations. The larger sets of inputs are tables: a case struct, a fixture parameterised by it,
 * one test body and the list of cases. Expected numbers and bytes are written out as literals, so
 * a changed constant in the code fails here.
 */
#include <gtest/gtest.h>

#include "a11y_tree.h"

namespace {

// AT-SPI's numbers, written out here rather than taken from the code.
enum : std::uint32_t {
    // These are bit positions in the 64-bit state set, not masks: Visible is tested as states >>
    // 30 & 1.
    Active = 1, Enabled = 8, Focusable = 11, Focused = 12, Modal = 16, MultiLine = 17,
    Sensitive = 24, Showing = 25, Visible = 30
};

// A box at 96 dpi: a 300x120 window, the text block and two buttons.
A11yView Question()
{
    // Starts zeroed, so a field that is not set below is zero or empty rather than random.
    A11yView view = {};
    view.tool = "askyn";
    view.caption = "Сообщение";
    // The text is UTF-32 while names are handed out in UTF-8. The mix of Cyrillic, ASCII and a
    // character beyond U+FFFF gives characters of two, one and four bytes.
    view.text = U"Удалить копии? \U0001F600 Go on";
    view.buttonCount = 2;
    view.labels[0] = "Yes";
    view.labels[1] = "No";
    view.mnemonics[0] = U'y';
    view.mnemonics[1] = U'n';
    view.width = 300;
    view.height = 120;
    // Rectangles are x, y, width, height from the window's own corner. The buttons leave a gap of
    // 8 between them: Yes covers x 56 to 139 and No starts at 148.
    view.textBlock = {14, 14, 272, 40};
    view.buttons[0] = {56, 80, 84, 28};
    view.buttons[1] = {148, 80, 84, 28};
    return view;
}

// The one-button box, made by changing the question. The second button's rectangle stays behind in
// the array; buttonCount is what says that there is no such button, so code that looks past the
// count would find plausible data and fail the tests.
A11yView Notice()
{
    A11yView view = Question();
    view.tool = "tellok";
    view.buttonCount = 1;
    view.labels[0] = "OK";
    view.labels[1].clear();
    view.mnemonics[0] = 0;
    view.mnemonics[1] = 0;
    view.buttons[0] = {108, 80, 84, 28};
    return view;
}

// In order: index of the focused button, whether the window is on the screen, whether it has the
// keyboard, and its screen x and y. The initialisers here go by position, so a reordered A11yNow
// would swap meanings, silently where the types allow it.
const A11yNow shownAt100x50 = {0, true, true, 100, 50};

struct PathCase {
    const char *path;
    bool notice;
    // The node the path must lead to, or NodeNone when it must be refused.
    int node;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter, instead of
// dumping its bytes. It has to stay in the namespace of PathCase for that.
void PrintTo(const PathCase &c, std::ostream *os)
{
    *os << '"' << c.path << '"' << (c.notice ? " of tellok" : " of askyn");
}

class Paths : public testing::TestWithParam<PathCase> {};

TEST_P(Paths, NameOnlyTheBoxsObjects)
{
    const PathCase &c = GetParam();
    EXPECT_EQ(A11yNodeAt(c.notice ? Notice() : Question(), c.path), c.node) << c.path;
}

// The refused paths each aim at a shortcut in parsing: "03" would pass if the tail were simply
// read as a number, "13" if only its last digit counted, and "root/1" if a matching beginning were
// enough. No name generator is given, so the cases are named by position and inserting one
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    A11y, Paths,
    testing::Values(PathCase{"/org/a11y/atspi/accessible/root", false, NodeApplication},
                    PathCase{"/org/a11y/atspi/accessible/1", false, NodeWindow},
                    PathCase{"/org/a11y/atspi/accessible/2", false, NodeLabel},
                    PathCase{"/org/a11y/atspi/accessible/3", false, NodeFirstButton},
                    PathCase{"/org/a11y/atspi/accessible/4", false, NodeFirstButton + 1},
                    // tellok has one button: there is no fourth object.
                    PathCase{"/org/a11y/atspi/accessible/4", true, NodeNone},
                    PathCase{"/org/a11y/atspi/accessible/3", true, NodeFirstButton},
                    PathCase{"/org/a11y/atspi/accessible/5", false, NodeNone},
                    PathCase{"/org/a11y/atspi/accessible/0", false, NodeNone},
                    PathCase{"/org/a11y/atspi/accessible/03", false, NodeNone},
                    PathCase{"/org/a11y/atspi/accessible/13", false, NodeNone},
                    PathCase{"/org/a11y/atspi/accessible/-1", false, NodeNone},
                    PathCase{"/org/a11y/atspi/accessible/", false, NodeNone},
                    PathCase{"/org/a11y/atspi/accessible", false, NodeNone},
                    PathCase{"/org/a11y/atspi/accessible/root/1", false, NodeNone},
                    PathCase{"/org/a11y/atspi/cache", false, NodeNone},
                    PathCase{"", false, NodeNone}));

// Walks the tree downwards and checks that the upward answers, parent and index, agree. A mismatch
// would send a reader that goes down and back up to a different object.
TEST(A11yTree, EveryObjectIsWhereItsParentSays)
{
    for (const A11yView &view : {Question(), Notice()}) {
        EXPECT_EQ(A11yParent(NodeApplication), NodeNone);
        EXPECT_EQ(A11yChildCount(view, NodeApplication), 1);
        EXPECT_EQ(A11yChildCount(view, NodeWindow), 1 + view.buttonCount) << view.tool;
        int seen = 0;
        // Relies on nodes being consecutive integers from the application up to the last button.
        // For the question that is application, window, label and two buttons.
        for (int parent = NodeApplication; parent < NodeFirstButton + view.buttonCount; ++parent) {
            // Each path names back the node it was made for.
            EXPECT_EQ(A11yNodeAt(view, A11yPath(parent).c_str()), parent);
            for (int i = 0; i < A11yChildCount(view, parent); ++i) {
                const int child = A11yChild(view, parent, i);
                EXPECT_EQ(A11yParent(child), parent) << view.tool << " child " << i << " of " << parent;
                EXPECT_EQ(A11yIndexInParent(child), i) << view.tool << " child " << i << " of " << parent;
                ++seen;
            }
            // One past the last child and -1 are both refused. For an object without children this
            // asks for child 0.
            EXPECT_EQ(A11yChild(view, parent, A11yChildCount(view, parent)), NodeNone);
            EXPECT_EQ(A11yChild(view, parent, -1), NodeNone);
        }
        // Every object but the application is someone's child, once.
        EXPECT_EQ(seen, 2 + view.buttonCount) << view.tool;
    }
}

TEST(A11yTree, RolesNamesAndInterfaces)
{
    const A11yView view = Question();
    // Roles are compared as plain numbers because the number is what a reader is given.
    EXPECT_EQ(A11yRole(NodeApplication), 75u);
    EXPECT_EQ(A11yRole(NodeWindow), 2u); // alert
    EXPECT_EQ(A11yRole(NodeLabel), 29u);
    EXPECT_EQ(A11yRole(NodeFirstButton + 1), 43u); // push button
    EXPECT_EQ(A11yName(view, NodeApplication), "askyn");
    EXPECT_EQ(A11yName(view, NodeWindow), "Сообщение");
    // The whole text, as one, in the label alone: a reader announcing the
    // alert reads its label, so a description with the text says it twice.
    EXPECT_EQ(A11yName(view, NodeLabel), "Удалить копии? \xF0\x9F\x98\x80 Go on");
    // Takes in the window too, where a repeated text would do the harm described above.
    for (int node = NodeApplication; node < NodeFirstButton + view.buttonCount; ++node)
        EXPECT_EQ(A11yDescription(view, node), "") << node;
    EXPECT_EQ(A11yName(view, NodeFirstButton), "Yes");
    EXPECT_EQ(A11yName(view, NodeFirstButton + 1), "No");
    EXPECT_EQ(A11yName(Notice(), NodeFirstButton), "OK");

    // The application has no Component interface because it has no place on the screen; the
    // extents cases below expect an empty rectangle for it.
    EXPECT_TRUE(A11yHas(NodeApplication, "org.a11y.atspi.Application"));
    EXPECT_FALSE(A11yHas(NodeApplication, "org.a11y.atspi.Component"));
    EXPECT_TRUE(A11yHas(NodeLabel, "org.a11y.atspi.Text"));
    EXPECT_FALSE(A11yHas(NodeLabel, "org.a11y.atspi.Action"));
    EXPECT_TRUE(A11yHas(NodeFirstButton + 1, "org.a11y.atspi.Action"));
    EXPECT_TRUE(A11yHas(NodeFirstButton + 1, "org.a11y.atspi.Component"));
    EXPECT_FALSE(A11yHas(NodeWindow, "org.a11y.atspi.Text"));
    for (int node = NodeApplication; node <= NodeFirstButton; ++node)
        EXPECT_TRUE(A11yHas(node, "org.a11y.atspi.Accessible")) << node;
}

// Key bindings as GTK gives its buttons' mnemonics: Alt and the letter, in
// UTF-8 for a letter that is not Latin; none without a mnemonic or a button.
TEST(A11yTree, KeyBindingsAreTheButtonsMnemonics)
{
    A11yView view = Question();
    EXPECT_EQ(A11yKeyBinding(view, NodeFirstButton), "<Alt>y");
    EXPECT_EQ(A11yKeyBinding(view, NodeFirstButton + 1), "<Alt>n");
    // The casts give the list one element type: enumerators and the int from NodeFirstButton + 2
    // could not be deduced together. That last node is one past the question's two buttons.
    for (int node : {int(NodeNone), int(NodeApplication), int(NodeWindow), int(NodeLabel), NodeFirstButton + 2})
        EXPECT_EQ(A11yKeyBinding(view, node), "") << node;
    view.mnemonics[0] = U'\u0434'; // д
    // Zero stands for a button without a mnemonic, so the binding must be empty rather than
    // "<Alt>" with nothing after it.
    view.mnemonics[1] = 0;
    EXPECT_EQ(A11yKeyBinding(view, NodeFirstButton), "<Alt>\xD0\xB4");
    EXPECT_EQ(A11yKeyBinding(view, NodeFirstButton + 1), "");
    EXPECT_EQ(A11yKeyBinding(Notice(), NodeFirstButton), "");
    // A second button's letter is not the notice's: it has one button.
    view = Notice();
    // Leaves a letter in the unused slot on purpose: the answer must depend on buttonCount, not on
    // whether the slot is filled.
    view.mnemonics[1] = U'n';
    EXPECT_EQ(A11yKeyBinding(view, NodeFirstButton + 1), "");
}

struct StatesCase {
    const char *name;
    int node;
    A11yNow now;
    // States that must be on. A state listed neither here nor in unset is not checked, so a case
    // names only those that matter to it.
    std::vector<std::uint32_t> set;
    std::vector<std::uint32_t> unset;
};

void PrintTo(const StatesCase &c, std::ostream *os)
{
    *os << c.name;
}

// What a box tells readers of itself, at the scale it draws: the buttons'
// letters as a key types them, and its places in the window's own units.
TEST(A11yTree, TheBoxsViewGivesItsLettersAndPlacesInWindowUnits)
{
    BoxLabels labels = {};
    labels.count = 2;
    // The number beside each label is the index of its underlined letter, or -1 for none. Index 0
    // here picks U+0414, which the view must give as the lower-case U+0434.
    labels.labels[0] = {U"\u0414\u0430", 0}; // Да, Д underlined
    labels.labels[1] = {U"No", -1};
    BoxGeometry geometry = {};
    geometry.buttonCount = 2;
    // The geometry is in drawn pixels, and the view must divide it by the scale: a width of 544
    // becomes 272 at scale 2. The values are all even, so both scales divide exactly and rounding
    // plays no part.
    geometry.text = {28, 28, 544, 80};
    geometry.buttons[0] = {112, 160, 168, 56};
    geometry.buttons[1] = {296, 160, 168, 56};
    for (int scale : {1, 2}) {
        const A11yView view = ViewOfBox("askyn", "Сообщение", U"Go on?", labels, geometry, 600, 240, scale);
        EXPECT_EQ(view.tool, "askyn");
        EXPECT_EQ(view.buttonCount, 2);
        EXPECT_EQ(view.labels[0], "\xD0\x94\xD0\xB0");
        EXPECT_EQ(view.mnemonics[0], U'\u0434') << "the letter as a key types it, lower case";
        EXPECT_EQ(view.mnemonics[1], U'\0');
        EXPECT_EQ(A11yKeyBinding(view, NodeFirstButton), "<Alt>\xD0\xB4");
        EXPECT_EQ(view.width, 600 / scale);
        EXPECT_EQ(view.height, 240 / scale);
        EXPECT_EQ(view.textBlock.width, 544 / scale);
        EXPECT_EQ(view.buttons[1].x, 296 / scale);
        EXPECT_EQ(view.buttons[1].height, 56 / scale);
    }
}

class States : public testing::TestWithParam<StatesCase> {};

TEST_P(States, AreWhatTheBoxShows)
{
    const StatesCase &c = GetParam();
    // The state set depends on the moment and the node alone; no view is needed.
    const std::uint64_t states = A11yStates(c.now, c.node);
    // The shift binds tighter than &, so this reads the single bit numbered state.
    for (std::uint32_t state : c.set)
        EXPECT_TRUE(states >> state & 1) << "state " << state;
    for (std::uint32_t state : c.unset)
        EXPECT_FALSE(states >> state & 1) << "state " << state;
}

// The third argument names each test after its case, so the names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    A11y, States,
    testing::Values(
        StatesCase{"window_shown", NodeWindow, {0, true, true, 0, 0},
                   {Active, Modal, Showing, Visible, Enabled, Sensitive}, {Focusable, Focused}},
        StatesCase{"window_not_yet_mapped", NodeWindow, {0, false, false, 0, 0}, {Modal}, {Active, Showing, Visible}},
        StatesCase{"label", NodeLabel, {0, true, true, 0, 0}, {MultiLine, Showing, Visible}, {Focusable, Focused}},
        StatesCase{"focused_yes", NodeFirstButton, {0, true, true, 0, 0}, {Focusable, Focused, Showing}, {}},
        StatesCase{"no_while_yes_has_the_focus", NodeFirstButton + 1, {0, true, true, 0, 0}, {Focusable}, {Focused}},
        StatesCase{"focused_no", NodeFirstButton + 1, {1, true, true, 0, 0}, {Focusable, Focused}, {}},
        StatesCase{"yes_while_no_has_the_focus", NodeFirstButton, {1, true, true, 0, 0}, {Focusable}, {Focused}},
        // Nothing is focused on a box that is not on the screen.
        StatesCase{"unmapped_button", NodeFirstButton, {0, false, false, 0, 0}, {Focusable}, {Focused, Showing}},
        // Another window has the keyboard: the box is shown, not active,
        // and its focused button is not focused for the keyboard, as in GTK.
        StatesCase{"window_without_the_keyboard", NodeWindow, {0, true, false, 0, 0}, {Modal, Showing, Visible},
                   {Active}},
        StatesCase{"yes_without_the_keyboard", NodeFirstButton, {0, true, false, 0, 0}, {Focusable, Showing},
                   {Focused}},
        StatesCase{"application", NodeApplication, {0, true, true, 0, 0}, {}, {Active, Focused, Showing}}),
    [](const testing::TestParamInfo<StatesCase> &info) { return std::string(info.param.name); });

struct ExtentsCase {
    const char *name;
    int node;
    std::uint32_t coordinates; // 0 screen, 1 window, 2 parent
    // For screen coordinates this is the view's rectangle moved by the window's position: the
    // label at 14, 14 in a window at 100, 50 is expected at 114, 64, its size unchanged.
    BoxRect expected;
};

void PrintTo(const ExtentsCase &c, std::ostream *os)
{
    *os << c.name;
}

class Extents : public testing::TestWithParam<ExtentsCase> {};

TEST_P(Extents, PutTheObjectsWhereTheyAreDrawn)
{
    const ExtentsCase &c = GetParam();
    // The view and the window's position are fixed, so a case varies only the object and the
    // coordinate system.
    const BoxRect r = A11yExtents(Question(), shownAt100x50, c.node, c.coordinates);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    A11y, Extents,
    testing::Values(ExtentsCase{"window_on_screen", NodeWindow, 0, {100, 50, 300, 120}},
                    ExtentsCase{"window_in_itself", NodeWindow, 1, {0, 0, 300, 120}},
                    // The window's parent is the application, which has no place.
                    ExtentsCase{"window_in_parent", NodeWindow, 2, {100, 50, 300, 120}},
                    ExtentsCase{"label_on_screen", NodeLabel, 0, {114, 64, 272, 40}},
                    ExtentsCase{"label_in_window", NodeLabel, 1, {14, 14, 272, 40}},
                    ExtentsCase{"yes_on_screen", NodeFirstButton, 0, {156, 130, 84, 28}},
                    ExtentsCase{"no_on_screen", NodeFirstButton + 1, 0, {248, 130, 84, 28}},
                    ExtentsCase{"no_in_window", NodeFirstButton + 1, 1, {148, 80, 84, 28}},
                    ExtentsCase{"no_in_parent", NodeFirstButton + 1, 2, {148, 80, 84, 28}},
                    ExtentsCase{"application", NodeApplication, 0, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<ExtentsCase> &info) { return std::string(info.param.name); });

// The points sit on the edges, where an off-by-one shows. Left and top edges belong to an object,
// right and bottom ones do not: No starts at screen x 248 and is 84 wide, so 331 hits it and 332
// misses.
TEST(A11yTree, TheObjectAtAPointIsTheOneDrawnThere)
{
    const A11yView view = Question();
    EXPECT_EQ(A11yNodeAtPoint(view, shownAt100x50, NodeWindow, 156, 130, 0), NodeFirstButton);
    EXPECT_EQ(A11yNodeAtPoint(view, shownAt100x50, NodeWindow, 155, 130, 0), NodeNone); // left of Yes
    EXPECT_EQ(A11yNodeAtPoint(view, shownAt100x50, NodeWindow, 331, 157, 0), NodeFirstButton + 1);
    EXPECT_EQ(A11yNodeAtPoint(view, shownAt100x50, NodeWindow, 332, 157, 0), NodeNone); // right of No
    // Coordinate type 1 is relative to the window, so the window's position must not be taken off:
    // 150, 90 lies in No, which starts at 148, 80.
    EXPECT_EQ(A11yNodeAtPoint(view, shownAt100x50, NodeWindow, 150, 90, 1), NodeFirstButton + 1);
    EXPECT_EQ(A11yNodeAtPoint(view, shownAt100x50, NodeWindow, 20, 20, 1), NodeLabel);
    // Asked from the application, the answer is its direct child, the window. The next point, x
    // 99, is just left of the window's edge at 100.
    EXPECT_EQ(A11yNodeAtPoint(view, shownAt100x50, NodeApplication, 101, 51, 0), NodeWindow);
    EXPECT_EQ(A11yNodeAtPoint(view, shownAt100x50, NodeApplication, 99, 51, 0), NodeNone);
}

struct RangeCase {
    // Character offsets, with end not included. An end of -1 means up to the end of the text.
    int start, end;
    const char *expected;
};

void PrintTo(const RangeCase &c, std::ostream *os)
{
    *os << c.start << ".." << c.end;
}

class TextRange : public testing::TestWithParam<RangeCase> {};

TEST_P(TextRange, CountsCharactersNotBytes)
{
    // The text has six characters in eleven bytes, so an offset counted in bytes would cut
    // elsewhere: 4 to 5 must give the whole four-byte character.
    const RangeCase &c = GetParam();
    // Two-byte, one-byte and four-byte characters.
    EXPECT_EQ(A11yTextRange(U"Да? \U0001F600!", c.start, c.end), c.expected) << c.start << ".." << c.end;
}

// Offsets out of range are brought into it rather than refused: -3 to 1 gives the first character
// and 0 to 99 the whole text. A range that is reversed, or that starts at or after the end, is
// empty.
INSTANTIATE_TEST_SUITE_P(A11y, TextRange,
                         testing::Values(RangeCase{0, -1, "Да? \xF0\x9F\x98\x80!"},
                                         RangeCase{0, 6, "Да? \xF0\x9F\x98\x80!"},
                                         RangeCase{0, 99, "Да? \xF0\x9F\x98\x80!"}, RangeCase{0, 2, "Да"},
                                         RangeCase{1, 3, "а?"}, RangeCase{4, 5, "\xF0\x9F\x98\x80"},
                                         RangeCase{5, -1, "!"}, RangeCase{-3, 1, "Д"}, RangeCase{3, 3, ""},
                                         RangeCase{4, 2, ""}, RangeCase{6, -1, ""}, RangeCase{9, 12, ""}));

// An offset into pieceText, the kind of piece wanted there, and the span expected, whose end is
// not included.
struct PieceCase {
    int offset;
    int piece;
    A11ySpan expected;
};

void PrintTo(const PieceCase &c, std::ostream *os)
{
    *os << "piece " << c.piece << " at " << c.offset;
}

class TextPieces : public testing::TestWithParam<PieceCase> {};

// Two sentences on the first line, a second line with two blanks inside.
const std::u32string pieceText = U"One two. Три!\nLast  line";

TEST_P(TextPieces, RunFromOneBoundaryToTheNext)
{
    const PieceCase &c = GetParam();
    // For example, offset 5 is in "two.", which runs from 4 to 7 with a blank at 8. By word starts
    // the piece is 4 to 9, with the blank after it; by word ends it is 3 to 8, with the blank
    // before it.
    const A11ySpan span = A11yPieceAt(pieceText, c.offset, c.piece);
    EXPECT_EQ(span.start, c.expected.start);
    EXPECT_EQ(span.end, c.expected.end);
}

// The text is 24 characters long, with the line break at 13, so offset 24 is the position just
// after the last character. A request that finds nothing gives an empty span at the offset,
// brought into the text if need be: 30 becomes 24 to 24.
INSTANTIATE_TEST_SUITE_P(
    A11y, TextPieces,
    testing::Values(
        // A character, and none at the end.
        PieceCase{0, PieceChar, {0, 1}}, PieceCase{9, PieceChar, {9, 10}}, PieceCase{24, PieceChar, {24, 24}},
        // A word with the blanks after it; between words, the one before;
        // at the end, the last.
        PieceCase{0, PieceWordStart, {0, 4}}, PieceCase{3, PieceWordStart, {0, 4}},
        PieceCase{5, PieceWordStart, {4, 9}}, PieceCase{12, PieceWordStart, {9, 14}},
        PieceCase{19, PieceWordStart, {14, 20}}, PieceCase{24, PieceWordStart, {20, 24}},
        // A word with the blanks before it.
        PieceCase{0, PieceWordEnd, {0, 3}}, PieceCase{5, PieceWordEnd, {3, 8}},
        // Sentences end at their stop or at a line break.
        PieceCase{2, PieceSentenceStart, {0, 9}}, PieceCase{10, PieceSentenceStart, {9, 14}},
        PieceCase{16, PieceSentenceStart, {14, 24}}, PieceCase{2, PieceSentenceEnd, {0, 8}},
        PieceCase{10, PieceSentenceEnd, {8, 13}},
        // Lines are the text's own, not the box's wrapping.
        PieceCase{5, PieceLineStart, {0, 14}}, PieceCase{13, PieceLineStart, {0, 14}},
        PieceCase{14, PieceLineStart, {14, 24}}, PieceCase{24, PieceLineStart, {14, 24}},
        PieceCase{5, PieceLineEnd, {0, 13}}, PieceCase{16, PieceLineEnd, {13, 24}},
        // Outside the text, or a kind AT-SPI does not have: nothing.
        PieceCase{-1, PieceWordStart, {0, 0}}, PieceCase{30, PieceWordStart, {24, 24}},
        PieceCase{3, PieceCount, {3, 3}}, PieceCase{3, -1, {3, 3}}));

TEST(TextPieces, OfAnEmptyTextAreEmpty)
{
    // Runs through the kinds by number, with PieceCount as the end and not a kind itself. Offset 0
    // is both the start and the end of an empty text, so looking at the character there, or at the
    // one before, would read outside it.
    for (int piece = PieceChar; piece < PieceCount; ++piece) {
        const A11ySpan span = A11yPieceAt(U"", 0, piece);
        EXPECT_EQ(span.start, 0) << piece;
        EXPECT_EQ(span.end, 0) << piece;
    }
}

} // namespace

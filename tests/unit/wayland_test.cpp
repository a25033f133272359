/*
 * Checks the parts of the Wayland box that can be tried without a compositor: reading a request's
 * arguments by its signature, choosing the buffer scale, placing content and frame on a surface,
 * and picking the backend to start with. ArgumentTypes turns a signature into letters and
 * ReadMessageArguments takes variadic arguments by such letters, so the first is tried on
 * hand-made signatures and on the generated protocol tables before the second is. The surface test
 * takes the layout from Natural(), lets ContentOnSurface move it and compares it with where it
 * stood.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "box_geometry.h"
#include "which_box.h"
#include "wl_scale.h"
#include "wl_signature.h"

#include "wayland-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// The shim reads a request's arguments by its signature: a letter misread
// sends the compositor garbage, or reads past the caller's arguments.
struct SignatureCase {
    const char *signature;
    int count; // -1: refused
    // One letter per argument, with version digits and '?' taken out. Not compared when count is
    // -1.
    const char *types;
};

TEST(WaylandSignature, LettersInOrderWithoutVersionsOrNullableMarks)
{
    // The last two rows sit on either side of the limit: twenty arguments pass, twenty-one are
    // refused as a whole.
    const SignatureCase cases[] = {
        {"usun", 4, "usun"},       // wl_registry.bind: an untyped new object
        {"?oii", 3, "oii"},        // wl_surface.attach: a nullable buffer
        {"nhi", 3, "nhi"},         // wl_shm.create_pool: a descriptor
        {"3i", 1, "i"},            // wl_surface.set_buffer_scale, since version 3
        {"2?s", 1, "s"},           // a versioned nullable string
        {"fa", 2, "fa"},           // fixed and array
        {"", 0, ""},               // a request with no arguments (destroy)
        {"ux", -1, ""},            // no such type
        {"uuuuuuuuuuuuuuuuuuuu", 20, "uuuuuuuuuuuuuuuuuuuu"},
        {"uuuuuuuuuuuuuuuuuuuuu", -1, ""}, // one more than libwayland takes
    };
    for (const SignatureCase &c : cases) {
        char types[MaxMessageArguments + 1] = {};
        EXPECT_EQ(ArgumentTypes(c.signature, types, MaxMessageArguments), c.count) << c.signature;
        // A refused row has count -1, which as a std::size_t would be a huge length for the string
        // built below.
        if (c.count >= 0) {
            EXPECT_EQ(std::string(types, std::size_t(c.count)), c.types) << c.signature;
        }
    }
}

// Where the generated code names an interface for an argument, that argument
// is an object or a new one: the shim's reading of each signature lines up
// with the types libwayland reads beside it, for every request the box can
// make.
TEST(WaylandSignature, EveryRequestOfTheBoxsProtocolsLinesUpWithItsTypes)
{
    // A protocol the box starts to use has to be added here by hand, or its requests go unchecked.
    const wl_interface *interfaces[] = {
        &wl_display_interface,  &wl_registry_interface,  &wl_compositor_interface,
        &wl_shm_interface,      &wl_shm_pool_interface,  &wl_buffer_interface,
        &wl_surface_interface,  &wl_seat_interface,      &wl_pointer_interface,
        &wl_keyboard_interface, &wl_output_interface,    &xdg_wm_base_interface,
        &xdg_surface_interface, &xdg_toplevel_interface, &zxdg_decoration_manager_v1_interface,
        &zxdg_toplevel_decoration_v1_interface, &xdg_activation_v1_interface,
    };
    int checked = 0;
    for (const wl_interface *interface : interfaces) {
        // The methods are the requests a client sends; events, which come from the compositor, are
        // not looked at.
        for (int m = 0; m < interface->method_count; ++m) {
            const wl_message &message = interface->methods[m];
            char types[MaxMessageArguments];
            const int count = ArgumentTypes(message.signature, types, MaxMessageArguments);
            ASSERT_GE(count, 0) << interface->name << "." << message.name;
            for (int i = 0; i < count; ++i) {
                // The check goes one way only. A null also stands beside an object whose interface
                // is not fixed by the protocol, as in wl_registry.bind, so it says nothing about
                // the letter.
                if (message.types[i] != nullptr) {
                    EXPECT_TRUE(types[i] == 'o' || types[i] == 'n')
                        << interface->name << "." << message.name << " argument " << i;
                }
            }
            ++checked;
        }
    }
    // Without this, interfaces with no requests at all would pass with nothing compared.
    EXPECT_GT(checked, 0);
}

// Makes a va_list of plain arguments for ReadMessageArguments and returns whether the signature
// was accepted. The caller must pass a value of the matching type for each letter, since va_arg
// cannot check it.
bool Read(const char *signature, wl_argument *arguments, ...)
{
    va_list list;
    va_start(list, arguments);
    const bool read = ReadMessageArguments(signature, list, arguments);
    va_end(list);
    return read;
}

TEST(WaylandSignature, ArgumentsAreReadAsTheirLettersSay)
{
    wl_argument a[MaxMessageArguments] = {};
    ASSERT_TRUE(Read("usun", a, 7u, "wl_seat", 5u, static_cast<void *>(nullptr)));
    EXPECT_EQ(a[0].u, 7u);
    EXPECT_STREQ(a[1].s, "wl_seat");
    EXPECT_EQ(a[2].u, 5u);
    EXPECT_EQ(a[3].o, nullptr);

    int object = 0;
    wl_array array = {};
    // The '?' takes no argument of its own: seven characters, six values, and the nullable object
    // lands in a[0].
    ASSERT_TRUE(Read("?oiifah", a, &object, -3, 4, wl_fixed_from_int(2), &array, 9));
    EXPECT_EQ(static_cast<void *>(a[0].o), static_cast<void *>(&object));
    EXPECT_EQ(a[1].i, -3);
    EXPECT_EQ(a[2].i, 4);
    EXPECT_EQ(a[3].f, wl_fixed_from_int(2));
    EXPECT_EQ(a[4].a, &array);
    EXPECT_EQ(a[5].h, 9);

    // A mark that shows whether a[0] gets written. The 'u' is valid and comes before the unknown
    // 'q', so the whole signature has to be checked before the first argument is taken.
    a[0].u = 42;
    EXPECT_FALSE(Read("uq", a, 1u));
    EXPECT_EQ(a[0].u, 42u) << "a refused signature reads nothing";
}

// The buffer is as sharp as the sharpest output the surface is on.
TEST(WaylandScale, LargestOfTheOutputsEntered)
{
    struct Case {
        const char *name;
        int scales[3];
        bool entered[3];
        // How many entries of both arrays are in use; the rest are filler.
        int count;
        int expected;
    };
    // An output that was not entered has no say: with scales 1 and 2 and only the first entered,
    // the result is 1. With none entered it is 1 as well, never 0.
    const Case cases[] = {
        {"no outputs", {0, 0, 0}, {false, false, false}, 0, 1},
        {"on none yet", {2, 3, 1}, {false, false, false}, 3, 1},
        {"on the one of scale 1 beside one of 2", {1, 2, 1}, {true, false, false}, 3, 1},
        {"across 1 and 3, not on 2", {1, 2, 3}, {true, false, true}, 3, 3},
        {"on the scale 2 one alone", {1, 2, 1}, {false, true, false}, 3, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LargestScale(c.scales, c.entered, c.count), c.expected) << c.name;
}

// The natural side is in buffer pixels already and comes back unscaled, while the side asked for
// is multiplied by the scale: 300 * 2 = 600.
TEST(WaylandScale, ConfiguredSideHonoursWhatIsAsked)
{
    EXPECT_EQ(ConfiguredSide(0, 250, 2), 250) << "0 leaves the natural side";
    EXPECT_EQ(ConfiguredSide(300, 250, 2), 600) << "surface units become buffer pixels";
    EXPECT_EQ(ConfiguredSide(100, 250, 1), 100) << "a smaller size is honoured too";
}

// A Yes/No box at scale 1 with two lines of text 200 wide, on a 1920x1080 screen.
BoxGeometry Natural()
{
    BoxMetrics metrics = {1.0, 17, ButtonsYesNo, {30, 25}, {0, 0, 1920, 1080}};
    return PlaceBox(metrics, 200, 2);
}

// The surface is 100 wider than the box and, below the bar, 60 higher. The content moves by half
// of each, 50 across and 30 down, plus the 30 of the bar.
TEST(WaylandSurface, ContentCentredBelowTheBarInWhatIsLeft)
{
    const BoxGeometry natural = Natural();
    const int bar = 30;
    const int width = natural.window.width + 100, height = natural.window.height + bar + 60;
    const BoxGeometry placed = ContentOnSurface(natural, width, height, bar);
    EXPECT_EQ(placed.window.x, 0);
    EXPECT_EQ(placed.window.y, 0);
    EXPECT_EQ(placed.window.width, width);
    EXPECT_EQ(placed.window.height, height);
    EXPECT_EQ(placed.text.x - natural.text.x, 50);
    EXPECT_EQ(placed.text.y - natural.text.y, bar + 30);
    for (int i = 0; i < placed.buttonCount; ++i) {
        EXPECT_EQ(placed.buttons[i].y - natural.buttons[i].y, bar + 30);
        // Hit testing has to follow the moved rectangles: the middle of a drawn button must find
        // that same button.
        const BoxRect &b = placed.buttons[i];
        EXPECT_EQ(ButtonAt(placed, b.x + b.width / 2, b.y + b.height / 2), i);
    }
    // Without a bar, as the X box centres in a window a manager enlarged.
    const BoxGeometry plain = ContentOnSurface(natural, width, height, 0);
    const BoxGeometry centred = CentreInWindow(natural, width, height);
    EXPECT_EQ(plain.text.y, centred.text.y);
    EXPECT_EQ(plain.buttons[1].x, centred.buttons[1].x);
    // Smaller than the content: pushed off neither the bar nor the left.
    const BoxGeometry small = ContentOnSurface(natural, 50, 40, bar);
    // The room left over is negative here and counts as zero, so the text keeps its x and goes
    // down by the bar alone.
    EXPECT_EQ(small.text.x, natural.text.x);
    EXPECT_EQ(small.text.y, natural.text.y + bar);
}

TEST(WaylandFrame, CloseButtonAtTheRightEndOfTheBar)
{
    for (int scale = 1; scale <= 3; ++scale) {
        const int lineHeight = 17 * scale;
        const FramePlaces frame = PlaceFrame(300 * scale, scale, lineHeight);
        EXPECT_GE(frame.bar.height, lineHeight) << "scale " << scale;
        EXPECT_EQ(frame.close.x + frame.close.width, 300 * scale);
        EXPECT_EQ(frame.close.height, frame.bar.height);
        EXPECT_EQ(FramePartAt(frame, 300 * scale - 1, 0), FrameClose);
        EXPECT_EQ(FramePartAt(frame, frame.close.x - 1, frame.bar.height / 2), FrameBar);
        EXPECT_EQ(FramePartAt(frame, 0, frame.bar.height), FrameNone) << "the content begins below the bar";
    }
}

// Null is what getenv returns for a variable that is not set.
TEST(WhichBox, BackendVariableChoosesWhereTheListStarts)
{
    EXPECT_EQ(FirstBoxFor(nullptr), FirstWayland);
    EXPECT_EQ(FirstBoxFor(""), FirstWayland);
    EXPECT_EQ(FirstBoxFor("wayland"), FirstWayland);
    EXPECT_EQ(FirstBoxFor("x11"), FirstX11);
    EXPECT_EQ(FirstBoxFor("tty"), FirstTerminal);
    EXPECT_EQ(FirstBoxFor("gtk"), FirstWayland) << "an unknown value changes nothing";
}

} // namespace

#include <gtest/gtest.h>

#include "x11_a11y.h"

namespace {

struct FocusCase {
    const char *name;
    int type;   // FocusIn or FocusOut
    int mode;   // NotifyNormal, NotifyGrab, ...
    int detail; // NotifyAncestor, NotifyPointer, ...
    bool had;
    bool has;
};

void PrintTo(const FocusCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyboardFocus : public testing::TestWithParam<FocusCase> {};

TEST_P(KeyboardFocus, FollowsTheWindowsOwnFocus)
{
    const FocusCase &c = GetParam();
    XFocusChangeEvent change = {};
    change.type = c.type;
    change.mode = c.mode;
    change.detail = c.detail;
    EXPECT_EQ(HasKeyboardAfter(change, c.had), c.has);
}

INSTANTIATE_TEST_SUITE_P(
    X11, KeyboardFocus,
    testing::Values(
        // Another top-level window gives the focus or takes it.
        FocusCase{"in_from_another_window", FocusIn, NotifyNormal, NotifyNonlinear, false, true},
        FocusCase{"out_to_another_window", FocusOut, NotifyNormal, NotifyNonlinear, true, false},
        FocusCase{"in_from_the_root", FocusIn, NotifyNormal, NotifyAncestor, false, true},
        FocusCase{"out_to_the_root", FocusOut, NotifyNormal, NotifyAncestor, true, false},
        FocusCase{"in_through_a_frame", FocusIn, NotifyNormal, NotifyNonlinearVirtual, false, true},
        FocusCase{"out_through_a_frame", FocusOut, NotifyNormal, NotifyVirtual, true, false},
        // A grab of the keyboard elsewhere takes the keys away, its end gives
        // them back.
        FocusCase{"grabbed_elsewhere", FocusOut, NotifyGrab, NotifyNonlinear, true, false},
        FocusCase{"grab_ended", FocusIn, NotifyUngrab, NotifyNonlinear, false, true},
        // The pointer's window while the focus follows it from the root says
        // nothing of the window's own focus, either way.
        FocusCase{"pointer_in_without_focus", FocusIn, NotifyNormal, NotifyPointer, false, false},
        FocusCase{"pointer_out_with_focus", FocusOut, NotifyNormal, NotifyPointer, true, true},
        FocusCase{"pointer_root_in", FocusIn, NotifyNormal, NotifyPointerRoot, false, false},
        FocusCase{"no_detail_out", FocusOut, NotifyNormal, NotifyDetailNone, true, true},
        // A focus moving to an inferior stays inside the window.
        FocusCase{"out_to_an_inferior", FocusOut, NotifyNormal, NotifyInferior, true, true}),
    [](const testing::TestParamInfo<FocusCase> &info) { return std::string(info.param.name); });

} // namespace

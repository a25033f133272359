// The libraries the tools load themselves for the box, loaded before any case
// that reaches them; a case would fail on a null function otherwise.
#include <gtest/gtest.h>

#include "x11_libraries.h"

namespace {

struct BoxLibraries : ::testing::Environment {
    void SetUp() override { ASSERT_TRUE(LoadBoxLibraries()) << "the box's libraries did not load"; }
};

::testing::Environment *const boxLibraries = ::testing::AddGlobalTestEnvironment(new BoxLibraries);

} // namespace

// The libraries every box loads itself, loaded before any case that reaches
// them; a case would fail on a null function otherwise.
#include <gtest/gtest.h>

#include "dialog_libraries.h"

namespace {

struct DialogLibraries : ::testing::Environment {
    void SetUp() override { ASSERT_TRUE(LoadDialogLibraries()) << "the dialog's libraries did not load"; }
};

::testing::Environment *const dialogLibraries = ::testing::AddGlobalTestEnvironment(new DialogLibraries);

} // namespace

/*
 * Plays the compositor to the keyboard code: builds a keymap with xkbcommon, writes it as text to
 * a memory file, hands over the descriptor and then asks what evdev key codes mean under various
 * modifiers. The fixture loads the libraries first, then takes a keymap with a Latin and a Russian
 * layout, and frees it at the end. The test without the fixture asks before any keymap has come.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include <xkbcommon/xkbcommon.h>

#include "wl_keys.h"
#include "wl_libraries.h"

namespace {

// The compositor's side: a keymap of these layouts as text in a memory
// file, with its terminating NUL, as wl_keyboard.keymap sends one.
struct SentKeymap {
    // -1 when the keymap could not be made or written; callers check it before use.
    int fd;
    std::size_t size;
    // Bit masks, the form in which modifiers are later passed to UpdateModifiers().
    xkb_mod_mask_t shift, control;
};

SentKeymap Send(const char *layouts)
{
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names = {"evdev", "pc105", layouts, "", ""};
    xkb_keymap *keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    SentKeymap sent = {-1, 0, 0, 0};
    if (keymap == nullptr) {
        xkb_context_unref(context);
        return sent;
    }
    // The string is allocated for the caller, hence the free() below.
    char *text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    sent.size = std::strlen(text) + 1;
    sent.fd = memfd_create("keymap", MFD_CLOEXEC);
    if (write(sent.fd, text, sent.size) != ssize_t(sent.size)) {
        close(sent.fd);
        sent.fd = -1;
    }
    // xkbcommon gives the modifier's index, and the mask has the bit at that index set.
    sent.shift = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    sent.control = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
    free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return sent;
}

// Evdev codes, as the compositor sends keys.
const uint32_t KeyTab = 15, KeyY = 21, KeyReturn = 28, KeyC = 46;

class WaylandKeys : public testing::Test {
protected:
    // A failed ASSERT here skips the test's body but not TearDown(), which then gets keys as it
    // was initialised.
    void SetUp() override
    {
        ASSERT_TRUE(LoadWaylandBoxLibraries());
        const SentKeymap sent = Send("us,ru");
        ASSERT_GE(sent.fd, 0);
        shift = sent.shift;
        control = sent.control;
        ASSERT_TRUE(TakeKeymap(keys, sent.fd, sent.size));
    }
    void TearDown() override { FreeKeymap(keys); }
    WlKeymap keys = {};
    xkb_mod_mask_t shift = 0, control = 0;
};

TEST_F(WaylandKeys, KeysAreReadByTheirPlaceInEveryLayout)
{
    // XKB key codes are the evdev ones plus 8, so 21 is 29 in the keymap; ReadWlKey() takes the
    // evdev code.
    BoxKey key = ReadWlKey(keys, KeyY);
    EXPECT_EQ(key.kind, KeyCharacter);
    EXPECT_EQ(key.typed, U'y');
    // Must hold before groups[1] is read, so it is an ASSERT.
    ASSERT_EQ(key.groupCount, 2);
    EXPECT_EQ(key.groups[0], U'y');
    EXPECT_EQ(key.groups[1], U'н');

    // The Russian layout locked, as the compositor says with the modifiers.
    UpdateModifiers(keys, 0, 0, 0, 1);
    key = ReadWlKey(keys, KeyY);
    EXPECT_EQ(key.typed, U'н');
    // The groups keep the keymap's order whichever layout is locked; only typed follows the lock.
    EXPECT_EQ(key.groups[0], U'y') << "the Latin letter engraved on the key is still known";

    EXPECT_EQ(ReadWlKey(keys, KeyReturn).kind, KeyPressFocused);
    EXPECT_EQ(ReadWlKey(keys, KeyTab).kind, KeyFocusNext);
}

TEST_F(WaylandKeys, ModifiersAsTheCompositorSendsThem)
{
    // The arguments are the depressed, latched and locked modifiers and then the layout. Each call
    // replaces the state before it, so Shift is gone once Control is sent.
    UpdateModifiers(keys, shift, 0, 0, 0);
    EXPECT_EQ(ReadWlKey(keys, KeyTab).kind, KeyFocusPrevious);
    EXPECT_EQ(ReadWlKey(keys, KeyY).typed, U'Y');
    // Ctrl+C copies under the Russian layout too, where the key types с.
    UpdateModifiers(keys, control, 0, 0, 1);
    EXPECT_EQ(ReadWlKey(keys, KeyC).kind, KeyCopy);
    UpdateModifiers(keys, 0, 0, 0, 1);
    EXPECT_EQ(ReadWlKey(keys, KeyC).kind, KeyCharacter);
}

TEST_F(WaylandKeys, ANewKeymapTakesThePlaceOfTheOld)
{
    // The fixture's keymap has two layouts and this one has one, so the group count shows which of
    // them is in use.
    const SentKeymap sent = Send("us");
    ASSERT_GE(sent.fd, 0);
    ASSERT_TRUE(TakeKeymap(keys, sent.fd, sent.size));
    const BoxKey key = ReadWlKey(keys, KeyY);
    EXPECT_EQ(key.groupCount, 1);
    EXPECT_EQ(key.typed, U'y');
    // One that cannot be read leaves the one before.
    const int bad = memfd_create("keymap", MFD_CLOEXEC);
    // Eight letters and the NUL, so the file is well formed in size and fails only as a keymap.
    ASSERT_EQ(write(bad, "nonsense", 9), 9);
    EXPECT_FALSE(TakeKeymap(keys, bad, 9));
    EXPECT_EQ(ReadWlKey(keys, KeyY).typed, U'y');
}

TEST(WaylandKeysWithout, NoKeymapYetMeansNothing)
{
    ASSERT_TRUE(LoadWaylandBoxLibraries());
    const WlKeymap none = {};
    // Return would be KeyPressFocused under a keymap. Without one it is a character key that types
    // nothing, so it cannot press a button.
    const BoxKey key = ReadWlKey(none, KeyReturn);
    EXPECT_EQ(key.kind, KeyCharacter);
    EXPECT_EQ(key.typed, U'\0');
    EXPECT_EQ(key.groupCount, 0);
}

} // namespace

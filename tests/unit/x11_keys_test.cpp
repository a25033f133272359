/*
 * Checks what a key press does to the box, under many keyboard layouts and label languages.
 * KeyFromKeysyms joins the typed keysym, the Shift state, the keysyms the key has in its layout
 * groups and, optionally, Control into a BoxKey; MeaningOfKey then weighs that key against the
 * buttons and the labels LabelsFor picks for a locale, and returns an effect with a value. Two
 * tables drive this, one without Control and one with it. The last test builds its keys from the
 * labels themselves, so that a changed translation is checked without a new row.
 */
#include <string>
#include <vector>

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include "x11_keys.h"
#include "box_labels.h"

namespace {

// Keys of a us,ru keymap: what their first level types in each group.
const std::vector<unsigned long> keyY = {XK_y, XK_Cyrillic_en};   // engraved Y and Н
const std::vector<unsigned long> keyN = {XK_n, XK_Cyrillic_te};   // N and Т
const std::vector<unsigned long> keyL = {XK_l, XK_Cyrillic_de};   // L and Д
const std::vector<unsigned long> keyA = {XK_a, XK_Cyrillic_ef};   // A and Ф
// The same keys in ru,us, the Cyrillic group first.
const std::vector<unsigned long> keyYru = {XK_Cyrillic_en, XK_y};
const std::vector<unsigned long> keyNru = {XK_Cyrillic_te, XK_n};
// The key engraved Z on a German keyboard, in de and in us,de; Y is the other
// way round.
const std::vector<unsigned long> keyZde = {XK_z};
// The first group types Y and the second Z. With the second active the user typed a Latin letter
// and meant it, so the Y in the other group must not answer.
const std::vector<unsigned long> keyZusDe = {XK_y, XK_z};
// For keys whose meaning has to come from the typed keysym alone. The count is then 0 and data()
// may be null.
const std::vector<unsigned long> none = {};
// us,il and us,ara: the Y, N and F keys.
const std::vector<unsigned long> keyYhe = {XK_y, XK_hebrew_tet};
const std::vector<unsigned long> keyNhe = {XK_n, XK_hebrew_mem};
// Has no Y or N in either group, so neither the label nor the engraving can make it an answer.
const std::vector<unsigned long> keyFhe = {XK_f, XK_hebrew_kaph};
const std::vector<unsigned long> keyYar = {XK_y, XK_Arabic_ghain};

struct KeyCase {
    const char *name;
    // Picks the labels, and with them the underlined letters and whether the row of buttons is
    // mirrored. It is independent of the keyboard layout given by groups.
    const char *locale;
    BoxButtons buttons;
    // The keysym as typed, with the active group and Shift already applied: Shift+Y is XK_Y, not
    // XK_y.
    unsigned long typed;
    bool shift;
    // Points at one of the vectors above, which live as long as the program; the table does not
    // own them.
    const std::vector<unsigned long> *groups;
    KeyEffect effect;
    // The button's index for KeyPressesButton, the step of 1 or -1 for KeyMovesFocus. For the
    // other effects it is a filler 0.
    int value;
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class Keys : public testing::TestWithParam<KeyCase> {};

// A typed letter is first matched with the underlined letters of the labels. If none fits and the
// letter is not Latin, the Latin letter the key has in another group decides, as Y or N. The rows
// for us,de show the limit of that second step, and those for Russian show the order of the two.
TEST_P(Keys, MeanWhatTheLabelsAndTheEngravingSay)
{
    const KeyCase &c = GetParam();
    // The fifth argument, Control, is left at its default here; the rows that need it are in
    // controlCases.
    const BoxKey key = KeyFromKeysyms(c.typed, c.shift, c.groups->data(), int(c.groups->size()));
    const KeyMeaning meaning = MeaningOfKey(key, c.buttons, LabelsFor(c.locale, c.buttons));
    EXPECT_EQ(meaning.effect, c.effect);
    // The value is compared only for effects that carry one, and not after a wrong effect, which
    // has been reported already and would only add a second, misleading failure.
    if (meaning.effect == c.effect && c.effect != KeyDoesNothing && c.effect != KeyPressesFocused) {
        EXPECT_EQ(meaning.value, c.value);
    }
}

// Three rows traced. Russian Н sits on the Y key, but it is the underlined letter of the second
// button, so the value is 1 and the engraved Y is not asked. Russian Т fits neither label, so the
// key's XK_n decides and gives 1. Ukrainian Т sits on that same key, yet it is underlined in the
// first button, which gives 0. On a notice the engraved Y and N count for nothing, while Escape
// presses button 0, the only one there.
const KeyCase keyCases[] = {
    // The keys that work on any box.
    {"Return presses the focused button", "C", ButtonsYesNo, XK_Return, false, &none, KeyPressesFocused, 0},
    {"keypad Enter too", "ru_RU.UTF-8", ButtonsYesNo, XK_KP_Enter, false, &none, KeyPressesFocused, 0},
    {"Space too", "C", ButtonsOk, XK_space, false, &none, KeyPressesFocused, 0},
    {"keypad Space too", "C", ButtonsYesNo, XK_KP_Space, false, &none, KeyPressesFocused, 0},
    {"Tab moves on", "C", ButtonsYesNo, XK_Tab, false, &none, KeyMovesFocus, 1},
    {"Shift+Tab moves back", "C", ButtonsYesNo, XK_Tab, true, &none, KeyMovesFocus, -1},
    {"ISO_Left_Tab moves back", "C", ButtonsYesNo, XK_ISO_Left_Tab, true, &none, KeyMovesFocus, -1},
    {"Left moves back", "C", ButtonsYesNo, XK_Left, false, &none, KeyMovesFocus, -1},
    {"Up moves back", "C", ButtonsYesNo, XK_Up, false, &none, KeyMovesFocus, -1},
    {"Right moves on", "C", ButtonsYesNo, XK_Right, false, &none, KeyMovesFocus, 1},
    {"Down moves on", "C", ButtonsYesNo, XK_Down, false, &none, KeyMovesFocus, 1},
    {"Escape does nothing on a question", "C", ButtonsYesNo, XK_Escape, false, &none, KeyDoesNothing, 0},
    {"Escape answers a notice", "ru_RU.UTF-8", ButtonsOk, XK_Escape, false, &none, KeyPressesButton, 0},
    {"a key of no character does nothing", "C", ButtonsYesNo, XK_F1, false, &none, KeyDoesNothing, 0},
    // English labels.
    {"English: Y", "en_US.UTF-8", ButtonsYesNo, XK_y, false, &keyY, KeyPressesButton, 0},
    {"English: Shift+Y", "en_US.UTF-8", ButtonsYesNo, XK_Y, true, &keyY, KeyPressesButton, 0},
    {"English: N", "C", ButtonsYesNo, XK_n, false, &keyN, KeyPressesButton, 1},
    {"English: another letter", "C", ButtonsYesNo, XK_a, false, &keyA, KeyDoesNothing, 0},
    {"English, Cyrillic group: the Y key", "C", ButtonsYesNo, XK_Cyrillic_en, false, &keyY, KeyPressesButton, 0},
    {"English, Cyrillic group: Shift and the Y key", "C", ButtonsYesNo, XK_Cyrillic_EN, true, &keyY,
     KeyPressesButton, 0},
    {"English, Cyrillic group: the N key", "C", ButtonsYesNo, XK_Cyrillic_te, false, &keyN, KeyPressesButton, 1},
    {"English, Cyrillic group: Д is no answer", "C", ButtonsYesNo, XK_Cyrillic_de, false, &keyL, KeyDoesNothing, 0},
    {"English, ru,us: the Y key", "C", ButtonsYesNo, XK_Cyrillic_en, false, &keyYru, KeyPressesButton, 0},
    {"English, ru,us: the N key", "C", ButtonsYesNo, XK_Cyrillic_te, false, &keyNru, KeyPressesButton, 1},
    {"English, ru,us, Latin group: the Y key", "C", ButtonsYesNo, XK_y, false, &keyYru, KeyPressesButton, 0},
    // Russian labels: the typed letter first, the engraving after.
    {"Russian: Д", "ru_RU.UTF-8", ButtonsYesNo, XK_Cyrillic_de, false, &keyL, KeyPressesButton, 0},
    {"Russian: Shift+Д", "ru_RU.UTF-8", ButtonsYesNo, XK_Cyrillic_DE, true, &keyL, KeyPressesButton, 0},
    {"Russian: Н, on the Y key", "ru_RU.UTF-8", ButtonsYesNo, XK_Cyrillic_en, false, &keyY, KeyPressesButton, 1},
    {"Russian: Shift+Н", "ru_RU.UTF-8", ButtonsYesNo, XK_Cyrillic_EN, true, &keyY, KeyPressesButton, 1},
    {"Russian: Т, on the N key, answers as N", "ru_RU.UTF-8", ButtonsYesNo, XK_Cyrillic_te, false, &keyN,
     KeyPressesButton, 1},
    {"Russian: Ф is no answer", "ru_RU.UTF-8", ButtonsYesNo, XK_Cyrillic_ef, false, &keyA, KeyDoesNothing, 0},
    {"Russian, Latin group: Y", "ru_RU.UTF-8", ButtonsYesNo, XK_y, false, &keyY, KeyPressesButton, 0},
    {"Russian, Latin group: N", "ru_RU.UTF-8", ButtonsYesNo, XK_n, false, &keyN, KeyPressesButton, 1},
    {"Russian, Latin group: L is not Д", "ru_RU.UTF-8", ButtonsYesNo, XK_l, false, &keyL, KeyDoesNothing, 0},
    {"Russian, ru,us: Д", "ru_RU.UTF-8", ButtonsYesNo, XK_Cyrillic_de, false, &keyL, KeyPressesButton, 0},
    {"Russian, ru,us: the N key", "ru_RU.UTF-8", ButtonsYesNo, XK_Cyrillic_te, false, &keyNru, KeyPressesButton, 1},
    // Other labels and layouts.
    {"German: J", "de_DE.UTF-8", ButtonsYesNo, XK_j, false, &none, KeyPressesButton, 0},
    {"German: Y still answers as in English", "de_DE.UTF-8", ButtonsYesNo, XK_y, false, &keyZusDe, KeyPressesButton,
     0},
    {"de layout: the Z key is no Yes", "C", ButtonsYesNo, XK_z, false, &keyZde, KeyDoesNothing, 0},
    {"us,de with de active: the key that types Z is no Yes", "C", ButtonsYesNo, XK_z, false, &keyZusDe,
     KeyDoesNothing, 0},
    {"Turkish: H", "tr_TR.UTF-8", ButtonsYesNo, XK_h, false, &none, KeyPressesButton, 1},
    {"Kazakh: Ж", "kk_KZ.UTF-8", ButtonsYesNo, XK_Cyrillic_zhe, false, &none, KeyPressesButton, 1},
    {"Ukrainian: Т presses Так", "uk_UA.UTF-8", ButtonsYesNo, XK_Cyrillic_TE, true, &keyN, KeyPressesButton, 0},
    {"Japanese: Y, in parentheses", "ja_JP.UTF-8", ButtonsYesNo, XK_y, false, &keyY, KeyPressesButton, 0},
    {"Chinese: Shift+N", "zh_CN.UTF-8", ButtonsYesNo, XK_N, true, &keyN, KeyPressesButton, 1},
    // On a mirrored row the arrows still go the way they point; Tab and
    // Up and Down keep the buttons' order.
    {"Hebrew: Left moves on, to No", "he_IL.UTF-8", ButtonsYesNo, XK_Left, false, &none, KeyMovesFocus, 1},
    {"Arabic: Right moves back, to Yes", "ar_EG.UTF-8", ButtonsYesNo, XK_Right, false, &none, KeyMovesFocus, -1},
    {"Persian: Tab moves on", "fa_IR.UTF-8", ButtonsYesNo, XK_Tab, false, &none, KeyMovesFocus, 1},
    {"Hebrew: Down moves on", "he_IL.UTF-8", ButtonsYesNo, XK_Down, false, &none, KeyMovesFocus, 1},
    {"Hebrew: Up moves back", "he_IL.UTF-8", ButtonsYesNo, XK_Up, false, &none, KeyMovesFocus, -1},
    // Right-to-left labels have no underlined letter: the engraved Y and N answer.
    {"Hebrew: the Y key, ט in the Hebrew group", "he_IL.UTF-8", ButtonsYesNo, XK_hebrew_tet, false, &keyYhe,
     KeyPressesButton, 0},
    {"Hebrew: the N key, מ in the Hebrew group", "he_IL.UTF-8", ButtonsYesNo, XK_hebrew_mem, false, &keyNhe,
     KeyPressesButton, 1},
    {"Hebrew: כ of כן is no answer", "he_IL.UTF-8", ButtonsYesNo, XK_hebrew_kaph, false, &keyFhe, KeyDoesNothing,
     0},
    {"Arabic: the Y key, غ in the Arabic group", "ar_EG.UTF-8", ButtonsYesNo, XK_Arabic_ghain, false, &keyYar,
     KeyPressesButton, 0},
    // A notice: OK has no underlined letter, and Y and N are no answers.
    {"notice: Y", "C", ButtonsOk, XK_y, false, &keyY, KeyDoesNothing, 0},
    {"notice: N, Cyrillic group", "C", ButtonsOk, XK_Cyrillic_te, false, &keyN, KeyDoesNothing, 0},
    {"Russian notice: О of ОК", "ru_RU.UTF-8", ButtonsOk, XK_Cyrillic_o, false, &none, KeyDoesNothing, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, Keys, testing::ValuesIn(keyCases));

// With Control: the keys that copy, under any layout, and those that keep
// their meaning.
const std::vector<unsigned long> keyC = {XK_c, XK_Cyrillic_es};     // C and С
// The Latin letter comes second here, so the search for C must go through all the groups and not
// stop at the first.
const std::vector<unsigned long> keyCru = {XK_Cyrillic_es, XK_c};   // the same in ru,us
// Groups hold what a key types and not where it sits, so a key that types J stays J although it is
// in the place of C on another layout.
const std::vector<unsigned long> keyCdvorak = {XK_j};               // where Dvorak has J
const std::vector<unsigned long> keyIdvorak = {XK_c};               // and C, on QWERTY's I
const std::vector<unsigned long> keyV = {XK_v, XK_Cyrillic_em};

// Control adds the copying keys and leaves the rest as they were: Y and Return keep their effects.
// C is found as for the answers, by the Latin letter in the key's groups, so Cyrillic с copies
// when the key also has XK_c, whichever group comes first. Insert has no letter and is known by
// its keysym, on the keypad too.
const KeyCase controlCases[] = {
    {"Ctrl+C copies", "C", ButtonsYesNo, XK_c, false, &keyC, KeyCopiesBox, 0},
    {"Ctrl+Shift+C copies", "C", ButtonsOk, XK_C, true, &keyC, KeyCopiesBox, 0},
    {"Ctrl+C copies in the Cyrillic group", "ru_RU.UTF-8", ButtonsYesNo, XK_Cyrillic_es, false, &keyC,
     KeyCopiesBox, 0},
    {"Ctrl+C copies in ru,us", "C", ButtonsYesNo, XK_Cyrillic_es, false, &keyCru, KeyCopiesBox, 0},
    {"Ctrl+Insert copies", "C", ButtonsYesNo, XK_Insert, false, &none, KeyCopiesBox, 0},
    {"Ctrl+keypad Insert copies", "C", ButtonsOk, XK_KP_Insert, false, &none, KeyCopiesBox, 0},
    {"Dvorak: the key that types C copies", "C", ButtonsYesNo, XK_c, false, &keyIdvorak, KeyCopiesBox, 0},
    {"Dvorak: the key that types J does not", "C", ButtonsYesNo, XK_j, false, &keyCdvorak, KeyDoesNothing, 0},
    {"Ctrl+V does nothing", "C", ButtonsYesNo, XK_v, false, &keyV, KeyDoesNothing, 0},
    {"Ctrl+Y still answers", "C", ButtonsYesNo, XK_y, false, &keyY, KeyPressesButton, 0},
    {"Ctrl+Return still presses", "C", ButtonsYesNo, XK_Return, false, &none, KeyPressesFocused, 0},
};

// Its instances run under the name Table/ControlKeys, so the plain TEST further down can use the
// bare name without mixing two fixtures in one suite.
class ControlKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(ControlKeys, CopyOrKeepTheirMeaning)
{
    const KeyCase &c = GetParam();
    const BoxKey key = KeyFromKeysyms(c.typed, c.shift, c.groups->data(), int(c.groups->size()), true);
    const KeyMeaning meaning = MeaningOfKey(key, c.buttons, LabelsFor(c.locale, c.buttons));
    EXPECT_EQ(meaning.effect, c.effect);
    // No row here moves the focus, so a pressed button is the one effect whose value matters.
    if (meaning.effect == KeyPressesButton) {
        EXPECT_EQ(meaning.value, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ControlKeys, testing::ValuesIn(controlCases));

// Without Control, C and Insert are plain keys.
TEST(ControlKeys, CAndInsertAloneDoNotCopy)
{
    for (const unsigned long typed : {0x63ul, 0xff63ul, 0x6c3ul}) { // c, Insert, Cyrillic es
        // The groups are those of the C key for all three keysyms. For Cyrillic es the Latin c is
        // therefore within reach, and still must not copy while Control is up.
        const BoxKey key = KeyFromKeysyms(typed, false, keyC.data(), int(keyC.size()));
        EXPECT_NE(MeaningOfKey(key, ButtonsYesNo, LabelsFor("C", ButtonsYesNo)).effect, KeyCopiesBox) << typed;
    }
}

// Right-to-left languages stay out of this list: their labels have no underlined letter, and the
// assertion on the mnemonic below would fail for them.
const char *const languages[] = {"en", "ru", "uk", "be", "kk", "de", "fr", "es", "it", "pt", "pl",
                                 "cs", "tr", "zh_CN", "zh_TW", "ja", "ko"};

// In every language, the key that types a question's underlined letter, in
// either case, presses that button and no other.
TEST(Mnemonics, AnswerInEveryLanguageInEitherCase)
{
    for (const char *language : languages) {
        const BoxLabels labels = LabelsFor(language, ButtonsYesNo);
        for (int i = 0; i < 2; ++i) {
            const BoxLabel &label = labels.labels[i];
            // The mnemonic is an index into the label's text, negative when nothing is underlined,
            // so it has to be checked before it is used as a subscript.
            ASSERT_GE(label.mnemonic, 0) << language << " " << i;
            // The text is indexed by character, not by byte, so one element is a whole code point
            // even in Cyrillic, and can be turned straight into the keysym a keyboard sends for
            // it.
            const xkb_keysym_t sym = xkb_utf32_to_keysym(uint32_t(label.text[std::size_t(label.mnemonic)]));
            // For a letter without case both keysyms are the same and the check just runs twice.
            for (const xkb_keysym_t typed : {xkb_keysym_to_lower(sym), xkb_keysym_to_upper(sym)}) {
                // With no groups there is no engraving to fall back on, so the label's own letter
                // has to give the answer.
                const BoxKey key = KeyFromKeysyms(typed, false, nullptr, 0);
                const KeyMeaning meaning = MeaningOfKey(key, ButtonsYesNo, labels);
                EXPECT_EQ(meaning.effect, KeyPressesButton) << language << " keysym " << std::hex << typed;
                // If both buttons of a language had the same underlined letter, one of them would
                // get the other's index and fail here.
                EXPECT_EQ(meaning.value, i) << language << " keysym " << std::hex << typed;
            }
        }
    }
}

} // namespace

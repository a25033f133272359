#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "grapheme_clusters.h"

namespace {

// A text as the clusters it must cut into, each given whole.
struct ClusterCase {
    const char *name;
    std::vector<std::u32string> clusters;
};

std::vector<std::u32string> CutIntoClusters(const std::u32string &text)
{
    std::vector<std::u32string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = ClusterEnd(text.data(), text.size(), at);
        if (end <= at)
            break; // would loop for ever; the comparison shows it
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

const std::u32string family = U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
const std::u32string rainbowFlag = U"\U0001F3F3\uFE0F\u200D\U0001F308";
const std::u32string transFlag = U"\U0001F3F3\uFE0F\u200D\u26A7\uFE0F";
const std::u32string heartOnFire = U"\u2764\uFE0F\u200D\U0001F525";
const std::u32string eyeInBubble = U"\U0001F441\uFE0F\u200D\U0001F5E8\uFE0F";
const std::u32string scotland = U"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F";

const ClusterCase clusterCases[] = {
    {"latin", {U"a", U"b", U" ", U"c"}},
    {"cyrillic", {U"\u0414", U"\u0430"}},
    {"cyrillic_titlo_and_greek_accent", {U"\u0430\u0483", U"\u03B1\u0301", U"\u0431"}},
    {"copyright_sign_joined_by_zwj", {U"\U0001F441\u200D\u00A9", U"\u00A9"}},
    {"cr_lf_together_lone_cr_apart", {U"a", U"\r\n", U"\n", U"\r", U"b"}},
    {"tab_apart_from_a_mark", {U"\t", U"\u0301"}},
    {"combining_marks", {U"e\u0301\u0323", U"x"}},
    {"devanagari_virama_and_vowel_sign", {U"\u0915\u094D", U"\u0937\u093F"}},
    {"arabic_vowel_mark", {U"\u0628\u064E", U"\u062A"}},
    {"zwnj_and_variation_selector_stay", {U"\u0645\u200C", U"\u2764\uFE0F"}},
    {"flag_pair", {U"\U0001F1EB\U0001F1F7"}},
    {"flags_pair_by_pair", {U"\U0001F1EB\U0001F1F7", U"\U0001F1E9\U0001F1EA", U"\U0001F1FA"}},
    {"zwj_family", {family, family}},
    {"rainbow_flag", {rainbowFlag, U"!"}},
    {"transgender_flag", {transFlag}},
    {"heart_on_fire", {heartOnFire}},
    {"eye_in_speech_bubble", {eyeInBubble}},
    {"keycap", {U"1\uFE0F\u20E3", U"2"}},
    {"skin_tone", {U"\U0001F44D\U0001F3FD", U"\U0001F44D"}},
    {"tag_flag", {scotland, U"a"}},
    {"zwj_after_a_letter_does_not_join_the_next", {U"a\u200D", U"\U0001F466"}},
    {"zwj_at_the_end", {U"\U0001F468\u200D"}},
    {"two_zwj_do_not_join_a_pictograph", {U"\U0001F468\u200D\u200D", U"\U0001F466"}},
    {"hangul_jamo", {U"\u1100\u1161\u11A8", U"\u1100"}},
    {"hangul_syllables", {U"\uAC00\u11A8", U"\uAC01", U"\uAC00\u1161"}},
    {"mark_after_blank_stays_with_it", {U" \u0301", U"a"}},
};

class Clusters : public testing::TestWithParam<ClusterCase> {};

TEST_P(Clusters, CutWhereAReaderSeesACharacterEnd)
{
    std::u32string text;
    for (const std::u32string &c : GetParam().clusters)
        text += c;
    EXPECT_EQ(CutIntoClusters(text), GetParam().clusters);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Clusters, testing::ValuesIn(clusterCases),
                         [](const testing::TestParamInfo<ClusterCase> &info) { return std::string(info.param.name); });

// Unicode's own cases of the rule (GraphemeBreakTest.txt, from Debian's
// unicode-data): every line but those with a Prepend character, which the
// rule leaves out. A line reads "÷ 0061 × 0308 ÷ # comment": ÷ where a
// cluster ends, × where it goes on.
TEST(Clusters, CutAsUnicodesOwnTestCutsThem)
{
    std::ifstream file(GRAPHEME_BREAK_TEST);
    ASSERT_TRUE(file) << "cannot read " << GRAPHEME_BREAK_TEST;
    const std::string cut = "\u00F7", join = "\u00D7";
    std::string line;
    int read = 0;
    while (std::getline(file, line)) {
        const std::size_t hash = line.find('#');
        const std::string comment = hash == std::string::npos ? "" : line.substr(hash);
        if (hash == 0 || line.empty() || comment.find("(Prepend)") != std::string::npos)
            continue;
        std::istringstream words(line.substr(0, hash));
        std::u32string text;
        std::vector<std::size_t> ends;
        std::string word;
        while (words >> word) {
            if (word == cut)
                ends.push_back(text.size());
            else if (word != join)
                text += char32_t(std::stoul(word, nullptr, 16));
        }
        std::vector<std::size_t> got = {0};
        for (const std::u32string &cluster : CutIntoClusters(text))
            got.push_back(got.back() + cluster.size());
        EXPECT_EQ(got, ends) << comment;
        ++read;
    }
    EXPECT_GT(read, 0) << "no case read from " << GRAPHEME_BREAK_TEST;
}

// Every emoji of Unicode's emoji-test.txt, qualified or not, is one cluster:
// drawn whole in one font and never cut by a wrap.
TEST(Clusters, HoldEveryEmojiOfUnicodesListWhole)
{
    std::ifstream file(EMOJI_TEST);
    ASSERT_TRUE(file) << "cannot read " << EMOJI_TEST;
    std::string line;
    int read = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line.substr(0, line.find(';')));
        std::u32string emoji;
        std::string word;
        while (words >> word)
            emoji += char32_t(std::stoul(word, nullptr, 16));
        EXPECT_EQ(ClusterEnd(emoji.data(), emoji.size(), 0), emoji.size()) << line;
        ++read;
    }
    EXPECT_GT(read, 0) << "no emoji read from " << EMOJI_TEST;
}

// A property of each code point, from one of Unicode's files of lines
// "0600..0605 ; Prepend # ...": whether it is value there.
std::vector<bool> CodePointsWith(const char *path, const std::string &value)
{
    std::vector<bool> with(0x110000, false);
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t semicolon = line.find(';');
        if (line.empty() || line[0] == '#' || semicolon == std::string::npos)
            continue;
        std::istringstream field(line.substr(semicolon + 1, line.find('#') - semicolon - 1));
        std::string name;
        field >> name;
        if (name != value)
            continue;
        const unsigned long first = std::stoul(line, nullptr, 16);
        const std::size_t dots = line.find("..");
        const unsigned long last = dots < semicolon ? std::stoul(line.substr(dots + 2), nullptr, 16) : first;
        for (unsigned long ch = first; ch <= last && ch < with.size(); ++ch)
            with[ch] = true;
    }
    return with;
}

// Every code point against Unicode's own properties, through the rules that
// show each: an extender joins the letter before it (GB9, GB9a); nothing
// joins a control (GB5); a pictograph after an emoji and a ZWJ joins it
// (GB11). The Prepend class, which the rule takes as Other, is left out.
TEST(Clusters, TakeEveryCodePointAsUnicodesPropertiesSay)
{
    const std::vector<bool> extend = CodePointsWith(GRAPHEME_BREAK_PROPERTY, "Extend");
    const std::vector<bool> zwj = CodePointsWith(GRAPHEME_BREAK_PROPERTY, "ZWJ");
    const std::vector<bool> spacingMark = CodePointsWith(GRAPHEME_BREAK_PROPERTY, "SpacingMark");
    const std::vector<bool> control = CodePointsWith(GRAPHEME_BREAK_PROPERTY, "Control");
    const std::vector<bool> cr = CodePointsWith(GRAPHEME_BREAK_PROPERTY, "CR");
    const std::vector<bool> lf = CodePointsWith(GRAPHEME_BREAK_PROPERTY, "LF");
    const std::vector<bool> pictographic = CodePointsWith(EMOJI_DATA, "Extended_Pictographic");
    ASSERT_TRUE(extend[0x0301] && control[0x0007] && pictographic[0x1F600]) << "the property files were not read";
    int wrong = 0;
    for (char32_t ch = 0; ch < 0x110000 && wrong < 20; ++ch) {
        if (ch >= 0xD800 && ch <= 0xDFFF)
            continue;
        const char32_t afterLetter[] = {U'a', ch};
        const bool extends = ClusterEnd(afterLetter, 2, 0) == 2;
        const char32_t beforeMark[] = {ch, U'\u0301'};
        const bool takesMark = ClusterEnd(beforeMark, 2, 0) == 2;
        const char32_t afterEmoji[] = {U'\U0001F600', U'\u200D', ch};
        const bool joinsEmoji = ClusterEnd(afterEmoji, 3, 0) == 3;
        const bool wantExtends = extend[ch] || zwj[ch] || spacingMark[ch];
        const bool wantTakesMark = !(control[ch] || cr[ch] || lf[ch]);
        const bool wantJoinsEmoji = pictographic[ch] || wantExtends;
        if (extends != wantExtends || takesMark != wantTakesMark || joinsEmoji != wantJoinsEmoji) {
            ADD_FAILURE() << std::hex << "U+" << unsigned(ch) << ": extends " << extends << ", takes a mark "
                          << takesMark << ", joins an emoji " << joinsEmoji;
            ++wrong;
        }
    }
}

TEST(Clusters, AnEndlessRunOfMarksIsCutAtTheLongestCluster)
{
    const std::u32string text = U"a" + std::u32string(100, U'\u0301');
    EXPECT_EQ(ClusterEnd(text.data(), text.size(), 0), MaxClusterLength);
    EXPECT_EQ(ClusterEnd(text.data(), text.size(), text.size()), text.size());
}

// Two fonts as a box has them: a text font (0) with Latin, the marks, the
// digits, ❤ and ⚧ in plain form, the variation selectors; a colour font (1)
// with the pictographs, the keycap and the digits but no variation
// selector, as Noto Color Emoji. A third (2) has a mark neither has.
bool TestHas(int font, char32_t ch, void *)
{
    const bool latin = ch < 0x250 || (ch >= 0x300 && ch < 0x370);
    switch (font) {
    case 0:
        return latin || ch == U'\u2764' || ch == U'\u26A7' || (ch >= 0xFE00 && ch <= 0xFE0F);
    case 1:
        return (ch >= U'0' && ch <= U'9') || ch == U'\u20E3' || ch == U'\u2764' || ch == U'\u26A7' || ch >= 0x1F000;
    case 2:
        return ch == U'\u1DFA';
    default:
        return false;
    }
}

int TestFontFor(char32_t ch, bool emoji, void *context)
{
    if ((emoji || ch >= 0x1F000) && TestHas(1, ch, context))
        return 1;
    for (int font = 0; font < 3; ++font) {
        if (TestHas(font, ch, context))
            return font;
    }
    return 0;
}

int TestForAll(const char32_t *cluster, std::size_t length, bool emoji, void *context)
{
    for (int font : {emoji ? 1 : 0, emoji ? 0 : 1, 2}) {
        bool all = true;
        for (std::size_t i = 0; i < length; ++i)
            all = all && (IsInvisibleMember(cluster[i]) || TestHas(font, cluster[i], context));
        if (all)
            return font;
    }
    return -1;
}

struct FontCase {
    const char *name;
    std::u32string text;
    std::vector<int> fonts;
};

const FontCase fontCases[] = {
    {"latin_in_the_text_font", U"ab", {0, 0}},
    // The selector goes with its base, though only the text font has it.
    {"heart_on_fire_whole_in_colour", heartOnFire, {1, 1, 1, 1}},
    {"transgender_flag_whole_in_colour", transFlag, {1, 1, 1, 1, 1}},
    {"keycap_in_colour", U"1\uFE0F\u20E3", {1, 1, 1}},
    {"plain_digit_in_the_text_font", U"1", {0}},
    {"skin_tone_with_its_hand", U"\U0001F44D\U0001F3FD", {1, 1}},
    {"mark_with_its_letter", U"e\u0301", {0, 0}},
    // No font has both: the letter stays in its font, the mark in the
    // only one that has it.
    {"mark_no_font_shares", U"e\u1DFA\u200D", {0, 2, 2}},
    {"tag_flag_whole", scotland, {1, 1, 1, 1, 1, 1, 1}},
};

class FontsPerCluster : public testing::TestWithParam<FontCase> {};

TEST_P(FontsPerCluster, DrawEachClusterInOneFontWhereOneHasItAll)
{
    const FontCase &c = GetParam();
    std::vector<int> fonts(c.text.size(), -1);
    ClusterFonts(c.text.data(), c.text.size(), fonts.data(), TestFontFor, TestHas, TestForAll, nullptr);
    EXPECT_EQ(fonts, c.fonts);
}

INSTANTIATE_TEST_SUITE_P(Sequences, FontsPerCluster, testing::ValuesIn(fontCases),
                         [](const testing::TestParamInfo<FontCase> &info) { return std::string(info.param.name); });

} // namespace

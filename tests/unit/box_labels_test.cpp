/*
 * Checks how the box's button words are chosen and read. An environment value gives the messages
 * locale, the locale gives a set of labels with their direction, and ParseLabel turns a marked
 * string into plain text and the position of its underlined character. Tables drive most of the
 * cases, and labels are compared as UTF-8 so that the expected words can stand in them as ordinary
 * literals. Direction is tested both on the set and on each label, since the two have to agree.
 */
#include <string>

#include <gtest/gtest.h>

#include "narrow_text.h"
#include "box_labels.h"

namespace {

// Brings parsed text to the same form as the table's narrow literals, so the two compare directly.
std::string Utf8(const std::u32string &text)
{
    return TextToUtf8(text);
}

// A label as the box shows it, its underlined character in brackets.
std::string Shown(const BoxLabel &label)
{
    // The mnemonic counts characters, not bytes, so it is compared before each character is
    // encoded. For 是(Y) with mnemonic 2 this gives 是([Y]); with -1 no index matches and the text
    // comes out without brackets.
    std::string out;
    for (std::size_t i = 0; i < label.text.size(); ++i) {
        if (int(i) == label.mnemonic)
            out += "[";
        AppendUtf8(out, label.text[i]);
        if (int(i) == label.mnemonic)
            out += "]";
    }
    return out;
}

// A null pointer is a variable that is not set, while "" is one set to nothing; the rows need
// both.
struct MessagesCase {
    const char *name;
    const char *lcAll, *lcMessages, *lang;
    const char *expected;
};

void PrintTo(const MessagesCase &c, std::ostream *os)
{
    *os << c.name;
}

class Messages : public testing::TestWithParam<MessagesCase> {};

TEST_P(Messages, LocaleIsTheFirstSetOfLcAllLcMessagesLang)
{
    const MessagesCase &c = GetParam();
    EXPECT_EQ(MessagesLocale(c.lcAll, c.lcMessages, c.lang), c.expected);
}

// Null and "" both fall through to the next variable, but "C" is a real value and stops the
// search, so LC_ALL=C beats a Russian LANG. When nothing is set the result is empty, a locale for
// which the label table below expects English.
const MessagesCase messagesCases[] = {
    {"LC_ALL wins over both", "de_DE.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"},
    {"LC_MESSAGES wins over LANG", nullptr, "ru_RU.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"},
    {"LANG alone", nullptr, nullptr, "ja_JP.UTF-8", "ja_JP.UTF-8"},
    {"an empty LC_ALL counts as unset", "", "ru_RU.UTF-8", "fr_FR", "ru_RU.UTF-8"},
    {"an empty LC_MESSAGES counts as unset", nullptr, "", "fr_FR", "fr_FR"},
    {"LC_ALL=C hides LANG", "C", nullptr, "ru_RU.UTF-8", "C"},
    {"none set", nullptr, nullptr, nullptr, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, Messages, testing::ValuesIn(messagesCases));

struct LabelsCase {
    const char *name;
    const char *locale;
    const char *yes, *no, *ok; // as Shown gives them
};

void PrintTo(const LabelsCase &c, std::ostream *os)
{
    *os << c.name;
}

class Labels : public testing::TestWithParam<LabelsCase> {};

TEST_P(Labels, AreTheWindowsBoxsWordsForTheLocale)
{
    const LabelsCase &c = GetParam();
    const BoxLabels question = LabelsFor(c.locale, ButtonsYesNo);
    // The count is asserted before the labels are read, so a wrong set ends the case here. Index 0
    // has to be Yes and 1 No, the same numbering the focus and the answers use.
    ASSERT_EQ(question.count, 2);
    EXPECT_EQ(Shown(question.labels[0]), c.yes);
    EXPECT_EQ(Shown(question.labels[1]), c.no);
    const BoxLabels notice = LabelsFor(c.locale, ButtonsOk);
    ASSERT_EQ(notice.count, 1);
    EXPECT_EQ(Shown(notice.labels[0]), c.ok);
}

// Hebrew, Arabic and Persian words have no brackets, so they have no underlined letter. The
// Russian rows spell ОК in Cyrillic, and Latin letters typed there would fail. Languages match as
// a whole: ruq_RO gets English although it begins with ru.
const LabelsCase labelsCases[] = {
    // The languages.
    {"English", "en_US.UTF-8", "[Y]es", "[N]o", "OK"},
    {"Russian", "ru_RU.UTF-8", "[Д]а", "[Н]ет", "ОК"},
    {"Ukrainian", "uk_UA.UTF-8", "[Т]ак", "[Н]і", "OK"},
    {"Belarusian", "be_BY.UTF-8", "[Т]ак", "[Н]е", "OK"},
    {"Kazakh", "kk_KZ.UTF-8", "[И]ә", "[Ж]оқ", "OK"},
    {"German", "de_DE.UTF-8", "[J]a", "[N]ein", "OK"},
    {"French", "fr_FR.UTF-8", "[O]ui", "[N]on", "OK"},
    {"Spanish", "es_ES.UTF-8", "[S]í", "[N]o", "Aceptar"},
    {"Italian", "it_IT.UTF-8", "[S]ì", "[N]o", "OK"},
    {"Portuguese", "pt_PT.UTF-8", "[S]im", "[N]ão", "OK"},
    {"Polish", "pl_PL.UTF-8", "[T]ak", "[N]ie", "OK"},
    {"Czech", "cs_CZ.UTF-8", "[A]no", "[N]e", "OK"},
    {"Turkish", "tr_TR.UTF-8", "[E]vet", "[H]ayır", "Tamam"},
    {"Chinese, simplified", "zh_CN.UTF-8", "是([Y])", "否([N])", "确定"},
    {"Chinese, traditional", "zh_TW.UTF-8", "是([Y])", "否([N])", "確定"},
    {"Japanese", "ja_JP.UTF-8", "はい([Y])", "いいえ([N])", "OK"},
    {"Korean", "ko_KR.UTF-8", "예([Y])", "아니요([N])", "확인"},
    {"Hebrew", "he_IL.UTF-8", "כן", "לא", "אישור"},
    {"Arabic", "ar_EG.UTF-8", "نعم", "لا", "موافق"},
    {"Persian", "fa_IR.UTF-8", "بله", "خیر", "تأیید"},
    // How locale names are read.
    {"the language alone", "ru", "[Д]а", "[Н]ет", "ОК"},
    {"a codeset but no territory", "ru.KOI8-R", "[Д]а", "[Н]ет", "ОК"},
    {"a modifier", "de_DE@euro", "[J]a", "[N]ein", "OK"},
    {"another territory of the language", "de_AT.UTF-8", "[J]a", "[N]ein", "OK"},
    {"Brazilian Portuguese", "pt_BR.UTF-8", "[S]im", "[N]ão", "OK"},
    {"Singapore writes simplified", "zh_SG.UTF-8", "是([Y])", "否([N])", "确定"},
    {"Hong Kong writes traditional", "zh_HK.UTF-8", "是([Y])", "否([N])", "確定"},
    {"Hong Kong in Big5-HKSCS", "zh_HK.BIG5-HKSCS", "是([Y])", "否([N])", "確定"},
    {"Chinese without a territory is simplified", "zh", "是([Y])", "否([N])", "确定"},
    {"a territory is not a language", "TW", "[Y]es", "[N]o", "OK"},
    {"C", "C", "[Y]es", "[N]o", "OK"},
    {"C.UTF-8", "C.UTF-8", "[Y]es", "[N]o", "OK"},
    {"POSIX", "POSIX", "[Y]es", "[N]o", "OK"},
    {"none", "", "[Y]es", "[N]o", "OK"},
    {"a language without words here", "fi_FI.UTF-8", "[Y]es", "[N]o", "OK"},
    {"a language that starts like one", "ruq_RO", "[Y]es", "[N]o", "OK"},
};

INSTANTIATE_TEST_SUITE_P(Table, Labels, testing::ValuesIn(labelsCases));

// The languages written right to left mirror the row; no other does, and
// their labels read as right to left where others do not.
TEST(Labels, RightToLeftLanguagesMirrorTheRow)
{
    // Locales with and without a territory or codeset are mixed here, so the direction can't hang
    // on one spelling of the name.
    for (const char *locale : {"he_IL.UTF-8", "ar", "ar_SA.UTF-8", "fa_IR"}) {
        for (const BoxButtons buttons : {ButtonsYesNo, ButtonsOk}) {
            const BoxLabels labels = LabelsFor(locale, buttons);
            EXPECT_TRUE(labels.rightToLeft) << locale;
            for (int i = 0; i < labels.count; ++i)
                EXPECT_TRUE(RightToLeftLabel(labels.labels[i])) << locale << " " << i;
        }
    }
    // Urdu is written right to left, yet ur_PK is expected not to mirror, and its labels not to
    // read that way: the row follows the words shown, not the locale's script.
    for (const char *locale : {"C", "", "en_US.UTF-8", "ru_RU.UTF-8", "ja_JP.UTF-8", "hi_IN", "ur_PK"}) {
        const BoxLabels labels = LabelsFor(locale, ButtonsYesNo);
        EXPECT_FALSE(labels.rightToLeft) << locale;
        for (int i = 0; i < labels.count; ++i)
            EXPECT_FALSE(RightToLeftLabel(labels.labels[i])) << locale << " " << i;
    }
}

TEST(Labels, RightToLeftIsTheFirstStrongCharacters)
{
    // Brackets, digits and blanks have no strong direction and are passed over, so כ decides here
    // and ن in the next line, despite the OK after it. With no strong character at all, as in 123,
    // the answer is false.
    EXPECT_TRUE(RightToLeftLabel(ParseLabel("(כן)")));
    EXPECT_TRUE(RightToLeftLabel(ParseLabel("1 نعم OK")));
    EXPECT_FALSE(RightToLeftLabel(ParseLabel("OK نعم")));
    EXPECT_FALSE(RightToLeftLabel(ParseLabel("&Да")));
    EXPECT_FALSE(RightToLeftLabel(ParseLabel("是(&Y)")));
    EXPECT_FALSE(RightToLeftLabel(ParseLabel("123")));
}

// The mnemonic is an index into the text after the marks are taken out, or -1 for none.
struct ParseCase {
    const char *name;
    const char *marked;
    const char *text;
    int mnemonic;
};

void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name;
}

class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, TakesTheAmpersandAsTheMark)
{
    const ParseCase &c = GetParam();
    const BoxLabel label = ParseLabel(c.marked);
    EXPECT_EQ(Utf8(label.text), c.text);
    EXPECT_EQ(label.mnemonic, c.mnemonic);
}

// In &&&x the first two ampersands become one literal & at index 0, and the third marks x, which
// lands at index 1. In A& nothing follows that could be marked, so the ampersand stays as text. Д
// takes two bytes in UTF-8 but counts as one, so Д&а marks index 1.
const ParseCase parseCases[] = {
    {"the first letter", "&Yes", "Yes", 0},
    {"a Cyrillic letter counts as one", "Д&а", "Да", 1},
    {"after CJK characters", "いいえ(&N)", "いいえ(N)", 4},
    {"none", "OK", "OK", -1},
    {"a doubled ampersand is one", "A&&B", "A&B", -1},
    {"an ampersand at the end stays", "A&", "A&", -1},
    {"a mark after a doubled ampersand", "&&&x", "&x", 1},
};

INSTANTIATE_TEST_SUITE_P(Table, Parse, testing::ValuesIn(parseCases));

} // namespace

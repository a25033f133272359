#include "box_labels.h"

#include <cstdlib>
#include <cstring>

#include "narrow_text.h"

namespace {

// The words of the Windows message box in each language, in its own notation;
// the CJK versions keep the Latin letter in parentheses as their mnemonic, as
// Windows does, so that Y and N still answer with an IME on.
// A compiled-in table rather than gettext catalogues: three words a language
// read from no file cost nothing at start-up and need nothing installed
// beside the program, in the build tree or after `cmake --install`.
struct Words {
    const char *locale; // language, or language_TERRITORY to tell variants apart
    const char *yes, *no, *ok;
};

const Words words[] = {
    {"en", "&Yes", "&No", "OK"},
    {"ru", "&Да", "&Нет", "ОК"},
    {"uk", "&Так", "&Ні", "OK"},
    {"be", "&Так", "&Не", "OK"},
    {"kk", "&Иә", "&Жоқ", "OK"},
    {"de", "&Ja", "&Nein", "OK"},
    {"fr", "&Oui", "&Non", "OK"},
    {"es", "&Sí", "&No", "Aceptar"},
    {"it", "&Sì", "&No", "OK"},
    {"pt", "&Sim", "&Não", "OK"}, // pt_BR says the same
    {"pl", "&Tak", "&Nie", "OK"},
    {"cs", "&Ano", "&Ne", "OK"},
    {"tr", "&Evet", "&Hayır", "Tamam"},
    // Traditional where it is written: Taiwan, Hong Kong, Macau; simplified
    // elsewhere, zh_CN and zh_SG included.
    {"zh_TW", "是(&Y)", "否(&N)", "確定"},
    {"zh_HK", "是(&Y)", "否(&N)", "確定"},
    {"zh_MO", "是(&Y)", "否(&N)", "確定"},
    {"zh", "是(&Y)", "否(&N)", "确定"},
    {"ja", "はい(&Y)", "いいえ(&N)", "OK"},
    {"ko", "예(&Y)", "아니요(&N)", "확인"},
    // Written right to left, with no mnemonic: the Latin Y and N answer, as
    // on any layout without words of its own, and no underline has to find
    // its letter in a joined, reordered word.
    {"he", "כן", "לא", "אישור"},
    {"ar", "نعم", "لا", "موافق"},
    {"fa", "بله", "خیر", "تأیید"},
};

// The languages above written right to left.
const char *const rightToLeftLanguages[] = {"he", "ar", "fa"};

bool RightToLeft(const Words &w)
{
    for (const char *language : rightToLeftLanguages)
        if (std::strcmp(w.locale, language) == 0)
            return true;
    return false;
}

const Words *WordsFor(const std::string &locale)
{
    // language[_TERRITORY][.codeset][@modifier]
    const std::size_t languageEnd = locale.find_first_of("_.@");
    const std::string language = locale.substr(0, languageEnd);
    std::string territory;
    if (languageEnd != std::string::npos && locale[languageEnd] == '_')
        territory = locale.substr(languageEnd + 1, locale.find_first_of(".@", languageEnd) - languageEnd - 1);
    const std::string full = language + "_" + territory;
    for (const Words &w : words)
        if (full == w.locale)
            return &w;
    for (const Words &w : words)
        if (language == w.locale)
            return &w;
    return &words[0];
}

} // namespace

std::string MessagesLocale(const char *lcAll, const char *lcMessages, const char *lang)
{
    for (const char *value : {lcAll, lcMessages, lang})
        if (value && *value)
            return value;
    return "";
}

BoxLabel ParseLabel(const char *marked)
{
    const std::u32string text = NarrowToText(marked);
    BoxLabel label = {U"", -1};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != U'&')
                label.mnemonic = int(label.text.size());
        }
        label.text += text[i];
    }
    return label;
}

BoxLabels LabelsFor(const std::string &locale, BoxButtons buttons)
{
    const Words &w = *WordsFor(locale);
    if (buttons == ButtonsYesNo)
        return {2, {ParseLabel(w.yes), ParseLabel(w.no)}, RightToLeft(w)};
    return {1, {ParseLabel(w.ok), {U"", -1}}, RightToLeft(w)};
}

bool RightToLeftLabel(const BoxLabel &label)
{
    for (const char32_t ch : label.text) {
        if ((ch >= 0x0590 && ch <= 0x08ff) || (ch >= 0xfb1d && ch <= 0xfdff) || (ch >= 0xfe70 && ch <= 0xfefc))
            return true;
        if ((ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z') || (ch >= 0x00c0 && ch <= 0x058f) ||
            (ch >= 0x0900 && ch <= 0xfb1c))
            return false;
    }
    return false;
}

BoxLabels LabelsFromEnvironment(BoxButtons buttons)
{
    return LabelsFor(MessagesLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")),
                     buttons);
}

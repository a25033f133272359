#pragma once

#include <string>

#include "box.h"

// The buttons' words in the user's language, chosen from the locale's
// messages language as desktop dialogs choose theirs. Pure: the box and the
// tests' probe choose the same labels from the same variables.

struct BoxLabel {
    std::u32string text;
    int mnemonic; // index in text of the underlined character, or -1
};

struct BoxLabels {
    int count;
    BoxLabel labels[2]; // in the order of the buttons
    bool rightToLeft = false; // a language written right to left: the buttons' row is mirrored
};

// The locale that names the messages language: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty (any may be null), as
// setlocale takes them; "" when none is.
std::string MessagesLocale(const char *lcAll, const char *lcMessages, const char *lang);

// The labels of the buttons for a locale name such as "ru_RU.UTF-8",
// "zh_TW" or "pt"; English for "C", "POSIX", "" and any language without
// words of its own here.
BoxLabels LabelsFor(const std::string &locale, BoxButtons buttons);

// Whether a label is written right to left: its first character of a strong
// direction is Hebrew or Arabic. It is then shaped and ordered as the text is.
bool RightToLeftLabel(const BoxLabel &label);

// The labels for the locale of this process's environment: the one choice
// every box and the tests' probe make.
BoxLabels LabelsFromEnvironment(BoxButtons buttons);

// A label in the resource notation of Windows: "&" before the underlined
// character, "&&" for an "&" itself.
BoxLabel ParseLabel(const char *marked);

#include <windows.h>

#include "which_box.h"

namespace {

int AnswerCode(BoxAnswer answer)
{
    switch (answer) {
    case AnswerOk:
        return IDOK;
    case AnswerYes:
        return IDYES;
    case AnswerNo:
        return IDNO;
    case AnswerNone:
        break;
    }
    return 0;
}

} // namespace

HWND GetFocus()
{
    // The programs create no window of their own.
    return nullptr;
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    // Only the two button sets the programs use; anything else is shown as a
    // notice, which can answer nothing but OK.
    const BoxButtons buttons = (type & MB_TYPEMASK) == MB_YESNO ? ButtonsYesNo : ButtonsOk;
    text = text ? text : "";
    caption = caption ? caption : "";
    return AnswerCode(ShowBox(caption, text, buttons));
}

// Answers the message boxes that other programs show, one after another, and
// prints the text of each: the callers' tests use it to stand in for the user.
//
//   box_answerer.exe ANSWER...     ANSWER: yes, no or ok
//
// For each answer it waits for a visible dialog box of another process,
// prints its text as one line, in the ANSI code page, presses the button and waits for the box to go. A box that does not come
// prints "(no box)" and ends the run with status 1.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const DWORD boxTimeoutMs = 20000;

BOOL CALLBACK FindBox(HWND window, LPARAM param)
{
    HWND *box = reinterpret_cast<HWND *>(param);
    DWORD pid = 0;
    char cls[64] = "";
    GetWindowThreadProcessId(window, &pid);
    if (pid != GetCurrentProcessId() && IsWindowVisible(window) && GetClassNameA(window, cls, sizeof cls) &&
        std::strcmp(cls, "#32770") == 0) {
        *box = window;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForBox()
{
    for (DWORD waited = 0; waited < boxTimeoutMs; waited += 20) {
        HWND box = nullptr;
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
        if (box)
            return box;
        Sleep(20);
    }
    return nullptr;
}

std::string Shown(HWND control)
{
    char buffer[4096] = "";
    const int length = control ? GetWindowTextA(control, buffer, sizeof buffer) : 0;
    return std::string(buffer, length > 0 ? length : 0);
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string answer = argv[i];
        const int button = answer == "yes" ? IDYES : answer == "no" ? IDNO : IDOK;
        HWND box = WaitForBox();
        if (!box) {
            std::printf("(no box)\n");
            return 1;
        }
        std::printf("%s\n", Shown(GetDlgItem(box, 0xFFFF)).c_str());
        std::fflush(stdout);
        PostMessageA(GetDlgItem(box, button), BM_CLICK, 0, 0);
        for (DWORD waited = 0; IsWindow(box) && waited < boxTimeoutMs; waited += 20)
            Sleep(20);
    }
    return 0;
}

// Starts askyn.exe and tellok.exe with exact raw command lines, finds their
// box, checks what it shows, answers it, and checks the bytes the program
// wrote and its exit status.
//
//   e2e_driver.exe SUITE ASKYN.exe TELLOK.exe
//
// SUITE: cp1252, cp1251 or cp932 (the ANSI code page the run must be in), or
// nodisplay (no box can be shown).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The tool decides which program is started and which buttons and default button its box must
// have.
enum Tool { Askyn, Tellok };
// The Click answers and CloseBox are posted to the box as messages, while the Key answers go
// through the system's keyboard input and so need the foreground. NoBox means that no box is
// waited for.
enum Answer { ClickYes, ClickNo, ClickOk, KeyReturn, KeySpace, KeyTabReturn, KeyEscape, CloseBox, NoBox };
// Pipe compares what was written with the case. NoHandles starts the program with null standard
// handles. ReaderGone closes the reading end once the box is up, so the write after the answer
// finds no reader. In the last two, the case's written bytes are not compared.
enum Output { Pipe, NoHandles, ReaderGone };

// One run of one program. The first word of commandLine is only what the program is told its name
// is; the file to start comes from tool, which is why an empty or made-up name can be tested. A
// null text is allowed only with NoBox, since CheckBox compares it as a string.
struct Case {
    const char *name;
    Tool tool;
    const char *commandLine; // handed to CreateProcessA byte for byte
    const char *text;        // what the box must show
    Answer answer;
    Output output;
    const char *written;     // the exact bytes expected on standard output
};

const char *const Yes = "1\r\n";
const char *const Nothing = "";

// In every code page.
const Case commonCases[] = {
    {"sentence, Yes", Askyn, "askyn.exe Proceed with the update?", "Proceed with the update?", ClickYes, Pipe, Yes},
    {"sentence, No", Askyn, "askyn.exe Proceed with the update?", "Proceed with the update?", ClickNo, Pipe, Nothing},
    {"no text at all", Askyn, "askyn.exe", "", ClickYes, Pipe, Yes},
    {"only blanks and tabs", Askyn, "askyn.exe  \t \t  ", "", ClickNo, Pipe, Nothing},
    {"quoted name with blanks", Askyn, "\"C:\\Program Files\\Tools\\askyn.exe\" Delete the file?", "Delete the file?", ClickYes, Pipe, Yes},
    {"quoted name, text right after the quote", Askyn, "\"C:\\Tools\\askyn.exe\"Continue?", "Continue?", ClickYes, Pipe, Yes},
    {"empty quoted name", Askyn, "\"\" Hello", "Hello", ClickNo, Pipe, Nothing},
    {"closing quote missing", Askyn, "\"C:\\Tools\\askyn.exe Hello there", "", ClickYes, Pipe, Yes},
    {"caller's quotes stay", Askyn, "askyn.exe \"Overwrite it?\"", "\"Overwrite it?\"", ClickYes, Pipe, Yes},
    {"inner runs and trailing blanks stay", Askyn, "askyn.exe a   b\t\tc  ", "a   b\t\tc  ", ClickNo, Pipe, Nothing},
    {"tab ends an unquoted name", Askyn, "askyn.exe\tHello", "Hello", ClickYes, Pipe, Yes},
    {"control bytes after the name", Askyn, "askyn.exe \x01\x1f\x7f Hi", "\x7f Hi", ClickNo, Pipe, Nothing},
    {"backslashes are no escapes", Askyn, "askyn.exe say \\\"hi\\\" C:\\dir\\", "say \\\"hi\\\" C:\\dir\\", ClickNo, Pipe, Nothing},
    {"format directives shown as typed", Askyn, "askyn.exe 100% %s %n %d %%", "100% %s %n %d %%", ClickYes, Pipe, Yes},
    {"Return answers Yes", Askyn, "askyn.exe Go on?", "Go on?", KeyReturn, Pipe, Yes},
    {"Space answers Yes", Askyn, "askyn.exe Go on?", "Go on?", KeySpace, Pipe, Yes},
    {"Tab then Return answers No", Askyn, "askyn.exe Go on?", "Go on?", KeyTabReturn, Pipe, Nothing},
    {"Escape writes no 1", Askyn, "askyn.exe Go on?", "Go on?", KeyEscape, Pipe, Nothing},
    {"close request writes no 1", Askyn, "askyn.exe Go on?", "Go on?", CloseBox, Pipe, Nothing},
    {"no standard output at all", Askyn, "askyn.exe Unheard?", "Unheard?", ClickYes, NoHandles, Nothing},
    {"reader gone before the answer", Askyn, "askyn.exe Anyone?", "Anyone?", ClickYes, ReaderGone, Nothing},
    {"tellok OK", Tellok, "tellok.exe Backup finished.", "Backup finished.", ClickOk, Pipe, Nothing},
    {"tellok no text", Tellok, "tellok.exe", "", ClickOk, Pipe, Nothing},
    {"tellok quoted name", Tellok, "\"C:\\Program Files\\tellok.exe\"  Done  ", "Done  ", ClickOk, Pipe, Nothing},
    {"tellok Return", Tellok, "tellok.exe Done.", "Done.", KeyReturn, Pipe, Nothing},
    {"tellok Escape", Tellok, "tellok.exe Done.", "Done.", KeyEscape, Pipe, Nothing},
    {"tellok close request", Tellok, "tellok.exe Done.", "Done.", CloseBox, Pipe, Nothing},
    {"tellok no standard output", Tellok, "tellok.exe Done.", "Done.", ClickOk, NoHandles, Nothing},
};

// Windows-1252: the high bytes are Latin letters.
const Case cp1252Cases[] = {
    {"high bytes belong to an unquoted name", Askyn, "ask\xE9yn.exe R\xE9sum\xE9 pr\xEAt?", "R\xE9sum\xE9 pr\xEAt?", ClickYes, Pipe, Yes},
    {"Latin-1 text", Tellok, "tellok.exe Gr\xFC\xDF""e, \xE7""a va \xA9", "Gr\xFC\xDF""e, \xE7""a va \xA9", ClickOk, Pipe, Nothing},
};

// Windows-1251: the high bytes are Cyrillic letters.
const Case cp1251Cases[] = {
    // "Удалить файл?"
    {"Cyrillic question", Askyn, "askyn.exe \xD3\xE4\xE0\xEB\xE8\xF2\xFC \xF4\xE0\xE9\xEB?", "\xD3\xE4\xE0\xEB\xE8\xF2\xFC \xF4\xE0\xE9\xEB?", ClickYes, Pipe, Yes},
    {"Cyrillic question, No", Askyn, "askyn.exe \xD3\xE4\xE0\xEB\xE8\xF2\xFC \xF4\xE0\xE9\xEB?", "\xD3\xE4\xE0\xEB\xE8\xF2\xFC \xF4\xE0\xE9\xEB?", ClickNo, Pipe, Nothing},
    // "вопрос.exe Да?"
    {"Cyrillic unquoted name", Askyn, "\xE2\xEE\xEF\xF0\xEE\xF1.exe \xC4\xE0?", "\xC4\xE0?", ClickYes, Pipe, Yes},
    {"Cyrillic quoted path", Tellok, "\"C:\\\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB\\tellok.exe\" \xC3\xEE\xF2\xEE\xE2\xEE.", "\xC3\xEE\xF2\xEE\xE2\xEE.", ClickOk, Pipe, Nothing},
};

// Shift-JIS (code page 932): double-byte characters, some with a trail byte
// 0x5C, in the quoted name and in the text.
const Case cp932Cases[] = {
    // "C:\表示\askyn.exe" はい?
    {"Shift-JIS quoted path and text", Askyn, "\"C:\\\x95\x5C\x8E\xA6\\askyn.exe\" \x82\xCD\x82\xA2?", "\x82\xCD\x82\xA2?", ClickYes, Pipe, Yes},
    {"Shift-JIS unquoted name, No", Askyn, "\x95\x5C.exe \x95\x5C\x8E\xA6", "\x95\x5C\x8E\xA6", ClickNo, Pipe, Nothing},
    {"Shift-JIS text right after the quote", Tellok, "\"\x95\x5C\"\x8A\xAE\x97\xB9", "\x8A\xAE\x97\xB9", ClickOk, Pipe, Nothing},
};

// No display: the platform cannot show the box.
const Case noDisplayCases[] = {
    {"askyn without a display", Askyn, "askyn.exe Proceed?", nullptr, NoBox, Pipe, Nothing},
    {"askyn without a display, empty text", Askyn, "askyn.exe", nullptr, NoBox, Pipe, Nothing},
    {"tellok without a display", Tellok, "tellok.exe Done.", nullptr, NoBox, Pipe, Nothing},
};

// The same nine bytes read in two code pages: 0xD1 is U+0421 in 1251 but U+00D1 in 1252. The three
// constants must change together.
const char captionBytes[] = "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5";
const wchar_t captionIn1251[] = L"\u0421\u043E\u043E\u0431\u0449\u0435\u043D\u0438\u0435"; // Сообщение
const wchar_t captionIn1252[] = L"\u00D1\u00EE\u00EE\u00E1\u00F9\u00E5\u00ED\u00E8\u00E5"; // Ñîîáùåíèå

const DWORD boxTimeoutMs = 20000;
const DWORD exitTimeoutMs = 15000;

// What went wrong in the current case. Run clears it at the start, and RunAll prints it before the
// next Run.
std::string failures;

// Notes a failure without ending the case, so one run can report several, joined by semicolons.
void Fail(const std::string &what)
{
    if (!failures.empty())
        failures += "; ";
    failures += what;
}

// Makes bytes printable whatever the code page of the reader: 0xE9 comes out as \xE9. Quotes and
// backslashes are written in hex too, so an escape cannot be confused with text that looks like
// one.
std::string Shown(const std::string &bytes)
{
    std::string out = "\"";
    // Unsigned matters: a negative char would be widened with its sign and printed as FFFFFFE9
    // rather than E9.
    for (unsigned char c : bytes) {
        char hex[8];
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += char(c);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "\"";
}

std::string WindowsPath(const char *path)
{
    std::string out = path[0] == '/' ? "Z:" : "";
    for (const char *p = path; *p; ++p)
        out += *p == '/' ? '\\' : *p;
    return out;
}

struct BoxSearch {
    DWORD pid;
    HWND box;
};

// Takes the first visible top-level window of the wanted process with class #32770, the system's
// dialog class. Returning FALSE ends the enumeration. The process id keeps out dialogs of other
// programs, and the visibility test leaves out one that is not yet shown.
BOOL CALLBACK FindBox(HWND window, LPARAM param)
{
    BoxSearch *search = reinterpret_cast<BoxSearch *>(param);
    DWORD pid = 0;
    char cls[64] = "";
    GetWindowThreadProcessId(window, &pid);
    if (pid == search->pid && IsWindowVisible(window) && GetClassNameA(window, cls, sizeof cls) &&
        std::strcmp(cls, "#32770") == 0) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

// Returns null when the time runs out or when the program ends without a box; Run reports both the
// same way.
HWND WaitForBox(HANDLE process, DWORD pid)
{
    for (DWORD waited = 0; waited < boxTimeoutMs; waited += 20) {
        BoxSearch search = {pid, nullptr};
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
        if (search.box)
            return search.box;
        // The pause between looks is a wait on the process, so a program that ends early is
        // noticed at once instead of after 20 s. With 20 ms a round, the limit is 1000 rounds.
        if (WaitForSingleObject(process, 20) == WAIT_OBJECT_0)
            return nullptr;
    }
    return nullptr;
}

struct Child {
    HWND window;
    int id;
    std::string cls;
    LONG style;
};

// Keeps visible children in the order they are enumerated, which CheckBox relies on when it
// compares the buttons' ids as one string.
BOOL CALLBACK CollectChild(HWND window, LPARAM param)
{
    std::vector<Child> *children = reinterpret_cast<std::vector<Child> *>(param);
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof cls);
    if (IsWindowVisible(window))
        children->push_back({window, GetDlgCtrlID(window), cls, GetWindowLongA(window, GWL_STYLE)});
    return TRUE;
}

std::string WindowTextA(HWND window)
{
    // Room for the 32000 bytes of the longest case; a smaller buffer would cut the text and fail
    // the comparison.
    std::vector<char> buffer(70000);
    int length = GetWindowTextA(window, buffer.data(), int(buffer.size()));
    return std::string(buffer.data(), length > 0 ? length : 0);
}

// Compares caption, text, buttons, default button and icon with what the case and its tool call
// for. A mismatch does not stop the later checks. The case must have a text, so Run does not come
// here for NoBox.
void CheckBox(HWND box, const Case &c)
{
    // The caption bytes reach the box through the ANSI code page: it must show
    // exactly what that code page makes of them.
    wchar_t wide[32] = L"";
    GetWindowTextW(box, wide, 32);
    wchar_t asAnsi[32] = L"";
    MultiByteToWideChar(CP_ACP, 0, captionBytes, -1, asAnsi, 32);
    if (std::wcscmp(wide, asAnsi) != 0)
        Fail("caption is not the caption bytes read in the ANSI code page");
    // The check above trusts the system's own conversion for the expected value. These two compare
    // with fixed characters instead, so a wrong conversion on both sides would still be seen.
    // Under 932 only the check above applies.
    const UINT acp = GetACP();
    if (acp == 1251 && std::wcscmp(wide, captionIn1251) != 0)
        Fail("caption does not read as the Cyrillic word under code page 1251");
    if (acp == 1252 && std::wcscmp(wide, captionIn1252) != 0)
        Fail("caption does not read as the code page 1252 letters of its bytes");
    // Single-byte code pages give the bytes back unchanged; a double-byte one
    // may pair them into characters that do not convert back.
    const std::string caption = WindowTextA(box);
    if ((acp == 1251 || acp == 1252) && caption != captionBytes)
        Fail("caption bytes " + Shown(caption));

    // A message box gives its text control the id 0xFFFF.
    HWND textControl = GetDlgItem(box, 0xFFFF);
    if (!textControl) {
        Fail("no text control");
    } else {
        const std::string text = WindowTextA(textControl);
        if (text != c.text)
            Fail("text " + Shown(text) + ", expected " + Shown(c.text));
    }

    std::vector<Child> children;
    EnumChildWindows(box, CollectChild, reinterpret_cast<LPARAM>(&children));
    std::string buttons;
    int defaults = 0;
    int defaultId = 0;
    for (const Child &child : children) {
        if (_stricmp(child.cls.c_str(), "Button") == 0) {
            buttons += std::to_string(child.id) + " ";
            // The button type is a number in the low bits of the style, not a flag, so it is
            // masked out and compared whole.
            if ((child.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                ++defaults;
                defaultId = child.id;
            }
        }
        // Wine keeps an empty icon control in every box; only one that holds an icon shows one.
        if (_stricmp(child.cls.c_str(), "Static") == 0 && (child.style & SS_TYPEMASK) == SS_ICON &&
            SendMessageA(child.window, STM_GETICON, 0, 0) != 0)
            Fail("the box shows an icon");
    }
    // IDYES is 6, IDNO is 7 and IDOK is 1. Each id is followed by a blank, so an added Cancel
    // button (2) would give "6 7 2 " and fail, as would a different order.
    const char *expectedButtons = c.tool == Askyn ? "6 7 " : "1 ";
    if (buttons != expectedButtons)
        Fail("buttons with ids " + buttons + "instead of " + expectedButtons);
    const int expectedDefault = c.tool == Askyn ? IDYES : IDOK;
    // The count is checked as well, because defaultId holds just the last default button found and
    // would hide a second one.
    if (defaults != 1 || defaultId != expectedDefault)
        Fail("default button " + std::to_string(defaultId) + " (of " + std::to_string(defaults) + ")");
}

// The focus belongs to the box's thread in another process, where GetFocus cannot see it, so it is
// read from that thread's GUI state. It may not be set yet when the box appears, hence up to 100
// tries 20 ms apart. Null after that gives control id 0, which matches no button.
HWND FocusOf(HWND box)
{
    GUITHREADINFO info = {};
    // GetGUIThreadInfo fails unless the size is filled in first.
    info.cbSize = sizeof info;
    DWORD thread = GetWindowThreadProcessId(box, nullptr);
    for (int i = 0; i < 100; ++i) {
        if (GetGUIThreadInfo(thread, &info) && info.hwndFocus)
            return info.hwndFocus;
        Sleep(20);
    }
    return nullptr;
}

// SendInput has no target window: the key goes to whatever is in the foreground. The box is
// therefore brought there first and given up to 2 s to arrive.
void PressKey(HWND box, WPARAM key)
{
    SetForegroundWindow(box);
    for (int i = 0; i < 100 && GetForegroundWindow() != box; ++i)
        Sleep(20);
    if (GetForegroundWindow() != box)
        Fail("the box cannot be brought to the foreground");
    INPUT input[2] = {};
    // One press and one release of the same key, sent in a single call so that no other input
    // comes between them.
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = WORD(key);
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    if (SendInput(2, input, sizeof(INPUT)) != 2)
        Fail("SendInput failed");
}

// Clicks are posted rather than sent, so the driver does not wait inside the other program's
// handling of them, and Run can time the program's end itself.
void Answer(HWND box, const Case &c)
{
    switch (c.answer) {
    case ClickYes:
        PostMessageA(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
        break;
    case ClickNo:
        PostMessageA(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
        break;
    case ClickOk:
        PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        break;
    case KeyReturn:
        // The focus is tested before the key, as the box is gone once Return has answered it.
        if (GetDlgCtrlID(FocusOf(box)) != (c.tool == Askyn ? IDYES : IDOK))
            Fail("the default button does not have the focus");
        PressKey(box, VK_RETURN);
        break;
    case KeySpace:
        PressKey(box, VK_SPACE);
        break;
    case KeyTabReturn:
        PressKey(box, VK_TAB);
        // The box handles Tab in its own time. The loop lets the focus move from Yes to No before
        // Return goes out, which would otherwise risk answering Yes.
        for (int i = 0; i < 100 && GetDlgCtrlID(FocusOf(box)) != IDNO; ++i)
            Sleep(20);
        PressKey(box, VK_RETURN);
        break;
    case KeyEscape:
        PressKey(box, VK_ESCAPE);
        break;
    case CloseBox:
        PostMessageA(box, WM_CLOSE, 0, 0);
        break;
    case NoBox:
        break;
    }
}

// Reads until no writing end is left open or a read gives nothing. The driver must have closed its
// own writing end first, or this would wait forever.
std::string ReadAll(HANDLE pipe)
{
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

// The child must inherit the writing end, so both ends are made inheritable and the reading end is
// then taken back. A child holding the reading end would itself count as a reader, and ReaderGone
// would test nothing.
bool MakePipe(HANDLE &read, HANDLE &write)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&read, &write, &inherit, 0))
        return false;
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    return true;
}

// Takes one case from start to finish: start the program, find and check its box, answer, wait for
// the end, then compare exit status and output. True means that no failure was noted on the way.
bool Run(const Case &c, const std::string &program)
{
    failures.clear();
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES; // with NULL handles: no standard streams at all
    if (c.output != NoHandles) {
        if (!MakePipe(outRead, outWrite) || !MakePipe(errRead, errWrite)) {
            Fail("cannot make pipes");
            return false;
        }
        startup.hStdOutput = outWrite;
        startup.hStdError = errWrite;
    }

    // CreateProcessA takes a writable buffer, so the text is copied, with its terminating NUL.
    std::vector<char> commandLine(c.commandLine, c.commandLine + std::strlen(c.commandLine) + 1);
    PROCESS_INFORMATION child = {};
    // The program's path is passed apart from the command line, so Windows does not look for the
    // file by the line's first word. Handles are inherited only when there are pipes to pass on.
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, c.output != NoHandles, 0,
                        nullptr, nullptr, &startup, &child)) {
        Fail("CreateProcessA failed with " + std::to_string(GetLastError()));
        return false;
    }
    // The child has its own copies by now. Keeping these open would stop ReadAll from ever seeing
    // the end of the output.
    if (outWrite) {
        CloseHandle(outWrite);
        CloseHandle(errWrite);
    }

    if (c.answer == NoBox) {
        // Nothing to answer: the program must end by itself.
    } else if (HWND box = WaitForBox(child.hProcess, child.dwProcessId)) {
        CheckBox(box, c);
        // Closed only once the box is up and before the answer, so the reader is surely gone when
        // the program comes to write.
        if (c.output == ReaderGone) {
            CloseHandle(outRead);
            outRead = nullptr;
        }
        Answer(box, c);
        // A Yes/No box gets 3 s to react to Escape or a close request. Finishing with No keeps the
        // expected output right either way, as No also writes nothing. A tellok box is left out,
        // since it has no No button.
        if ((c.answer == KeyEscape || c.answer == CloseBox) && c.tool == Askyn &&
            WaitForSingleObject(child.hProcess, 3000) == WAIT_TIMEOUT) {
            // Windows ignores both on a Yes/No box: finish it with No.
            PostMessageA(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
        }
    } else {
        Fail("no box appeared");
    }

    if (WaitForSingleObject(child.hProcess, exitTimeoutMs) == WAIT_TIMEOUT) {
        Fail("the program did not end");
        TerminateProcess(child.hProcess, 99);
        // TerminateProcess returns before the process is gone, so its end is waited for before the
        // pipes are read.
        WaitForSingleObject(child.hProcess, exitTimeoutMs);
    }
    // Starts as a failing value, so a status that cannot be read is not taken for success.
    DWORD status = 99;
    GetExitCodeProcess(child.hProcess, &status);
    if (status != 0)
        Fail("exit status " + std::to_string(status));

    // Null for NoHandles and ReaderGone. Reading can wait until the program has ended because the
    // longest expected output is three bytes, which the pipe holds by itself.
    if (outRead) {
        const std::string written = ReadAll(outRead);
        if (written != c.written)
            Fail("standard output " + Shown(written) + ", expected " + Shown(c.written));
        CloseHandle(outRead);
    }
    // Standard error must stay empty, and this is checked even when the reader of standard output
    // is gone.
    if (errRead) {
        const std::string errors = ReadAll(errRead);
        if (!errors.empty())
            Fail("standard error " + Shown(errors));
        CloseHandle(errRead);
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return failures.empty();
}

// The table's length is deduced from the array, so a new case needs no count. The totals are added
// to, not reset, which lets one suite run several tables.
template <size_t N>
void RunAll(const Case (&cases)[N], const std::string &askyn, const std::string &tellok, int &passed, int &failed)
{
    for (const Case &c : cases) {
        if (Run(c, c.tool == Askyn ? askyn : tellok)) {
            ++passed;
            std::printf("ok      %s\n", c.name);
        } else {
            ++failed;
            std::printf("FAILED  %s: %s\n", c.name, failures.c_str());
        }
        // Shows each result as it comes, even when output goes to a pipe and a later case takes
        // long.
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: e2e_driver SUITE ASKYN.exe TELLOK.exe\n");
        return 2;
    }
    const std::string suite = argv[1];
    const std::string askyn = WindowsPath(argv[2]);
    const std::string tellok = WindowsPath(argv[3]);
    const UINT acp = GetACP();
    std::printf("suite %s, ANSI code page %u\n", suite.c_str(), acp);

    int passed = 0, failed = 0;
    // Close to the longest command line Windows takes (32767 characters).
    const std::string longText(32000, 'x');
    // The cases hold bare pointers, so both strings must outlive longCases. The line is 10 + 32000
    // = 32010 characters.
    const std::string longLine = "askyn.exe " + longText;
    const Case longCases[] = {
        {"32000 bytes of text", Askyn, longLine.c_str(), longText.c_str(), ClickYes, Pipe, Yes},
    };

    if (suite == "cp932") {
        // In another code page the same bytes would mean other characters, so the suite fails at
        // once instead of running cases that prove nothing.
        if (acp != 932) {
            std::printf("FAILED  the run is in code page %u, not 932\n", acp);
            return 1;
        }
        RunAll(cp932Cases, askyn, tellok, passed, failed);
    } else if (suite == "cp1252" || suite == "cp1251") {
        const UINT wanted = suite == "cp1252" ? 1252 : 1251;
        if (acp != wanted) {
            std::printf("FAILED  the run is in code page %u, not %u\n", acp, wanted);
            return 1;
        }
        // The shared and long cases run under both single-byte code pages, followed by the table
        // for the one in use. The cp932 suite runs its own table alone.
        RunAll(commonCases, askyn, tellok, passed, failed);
        RunAll(longCases, askyn, tellok, passed, failed);
        if (wanted == 1252)
            RunAll(cp1252Cases, askyn, tellok, passed, failed);
        else
            RunAll(cp1251Cases, askyn, tellok, passed, failed);
    } else if (suite == "nodisplay") {
        RunAll(noDisplayCases, askyn, tellok, passed, failed);
    } else {
        std::fprintf(stderr, "unknown suite %s\n", suite.c_str());
        return 2;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    // Status 1 means a failed case or the wrong code page; 2 is kept for wrong arguments.
    return failed == 0 ? 0 : 1;
}

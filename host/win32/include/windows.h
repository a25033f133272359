#pragma once

// The Windows names that askyn and tellok use, declared by this host layer so
// that the same sources build on Linux. Each function is implemented in the
// file named after the Windows DLL that exports it.

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned int UINT;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef struct HWND__ *HWND;
typedef struct HINSTANCE__ *HINSTANCE;

#define WINAPI
#define FALSE 0
#define TRUE 1

#define MB_OK 0x00000000u
#define MB_YESNO 0x00000004u
#define MB_TYPEMASK 0x0000000Fu

#define IDOK 1
#define IDYES 6
#define IDNO 7

// kernel32.cpp
LPSTR GetCommandLineA();
BOOL IsDBCSLeadByte(BYTE testChar);

// user32.cpp
HWND GetFocus();
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The program's entry, called by startup.cpp.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandTail, int show);

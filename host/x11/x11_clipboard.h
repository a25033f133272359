#pragma once

#include <string>

#include <X11/Xlib.h>

#include "box_labels.h"

// Ctrl+C on the box: the box as text (box_copy.h) on the CLIPBOARD
// selection, offered as UTF8_STRING, STRING (Latin-1) and TEXT, alone or
// several at once (MULTIPLE), for as long
// as the process lives, and handed to a clipboard manager as it ends.

// Takes the CLIPBOARD with the box's words, at the time of the key that
// asked. A window of its own owns it, so that it outlives the box's window
// until the process ends.
void CopyBox(Display *display, Time time, const std::string &caption, const std::u32string &text,
             const BoxLabels &labels);

// Answers what other clients ask of the copy, and notes its loss. Whether
// the event was the clipboard's.
bool OnClipboardEvent(Display *display, XEvent &event);

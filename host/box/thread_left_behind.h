#pragma once

// A thread given up on (the connection to a display that did not answer in
// time) may still be inside a library when the program ends. Then the end
// must not run exit()'s destructors and handlers under it: the start-up code
// flushes standard output and leaves with _exit.

void NoteThreadLeftBehind();

bool ThreadLeftBehind();

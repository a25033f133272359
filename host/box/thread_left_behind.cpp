/*
 * Holds a process-wide atomic flag that, once set, stays set.
 */
#include "thread_left_behind.h"

#include <atomic>

namespace {

std::atomic<bool> leftBehind;

} // namespace

void NoteThreadLeftBehind()
{
    leftBehind = true;
}

bool ThreadLeftBehind()
{
    return leftBehind;
}

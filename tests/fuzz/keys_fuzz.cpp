// Feeds arbitrary bytes to the terminal box's key parser and applies each key
// as the box does. The first byte picks the buttons, whether the bytes are all
// that is coming and the button marked at first; the rest are the keys. A key
// takes no more bytes than there are, and takes none only while more may come;
// the mark stays on a button; an answer is one the buttons can give.
#include <cstdint>
#include <cstdlib>

#include "box_labels.h"
#include "box_state.h"
#include "tty_keys.h"

namespace {

bool IsAnswerOf(bool yesNo, BoxAnswer answer)
{
    if (answer == AnswerNone) // the end of input, on either box
        return true;
    return yesNo ? answer == AnswerYes || answer == AnswerNo : answer == AnswerOk;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const bool yesNo = data[0] & 1;
    const bool complete = data[0] & 2;
    const BoxButtons buttons = yesNo ? ButtonsYesNo : ButtonsOk;
    BoxState state = StartState(buttons);
    state.focus = (data[0] >> 2) % state.count;
    const BoxLabels labels = LabelsFor("", buttons);
    const unsigned char *bytes = data + 1;
    const std::size_t have = size - 1;

    std::size_t at = 0;
    while (at < have) {
        const TerminalKey key = ParseKey(bytes + at, have - at, complete);
        if (key.length > have - at)
            std::abort();
        if (key.length == 0) {
            if (complete)
                std::abort();
            break; // the box waits for the rest
        }
        // Waiting must not change a key that was whole already.
        if (!complete) {
            const TerminalKey later = ParseKey(bytes + at, have - at, true);
            if (later.key.kind != key.key.kind || later.key.typed != key.key.typed ||
                later.endOfInput != key.endOfInput || later.length != key.length)
                std::abort();
        }
        const BoxAnswer answer = key.endOfInput ? AnswerNone : FollowKey(state, MeaningOfKey(key.key, buttons, labels));
        if (state.focus < 0 || state.focus >= state.count)
            std::abort();
        if (!IsAnswerOf(yesNo, answer))
            std::abort();
        // The box would end here; the parser has no state, so read on.
        at += key.length;
    }
    return 0;
}

/*
 * Holds the caption's nine bytes and NUL, filling the array.
 */
#include "message_caption.h"

const char MessageCaption[10] = "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5";

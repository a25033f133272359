#pragma once

// The libraries every box on a display loads itself (through the one
// loader), on the path that connects to the display rather than through the
// loader before main: shaping (HarfBuzz, which brings GLib, graphite2 and
// PCRE2), the bidirectional algorithm (FriBidi), keysyms as characters and
// their case (libxkbcommon). Mapping them was about a millisecond of every
// start-up. Only declarations come from their headers; the package depends
// on them all the same.

#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>
#include <xkbcommon/xkbcommon.h>

#include "loaded_library.h"

#define HARFBUZZ_FUNCTIONS(F)                                                                                \
    F(hb_buffer_add_utf32)                                                                                   \
    F(hb_buffer_allocation_successful)                                                                       \
    F(hb_buffer_clear_contents)                                                                              \
    F(hb_buffer_create)                                                                                      \
    F(hb_buffer_destroy)                                                                                     \
    F(hb_buffer_get_glyph_infos)                                                                             \
    F(hb_buffer_get_glyph_positions)                                                                         \
    F(hb_buffer_guess_segment_properties)                                                                    \
    F(hb_buffer_set_cluster_level)                                                                           \
    F(hb_buffer_set_direction)                                                                               \
    F(hb_buffer_set_script)                                                                                  \
    F(hb_font_destroy)                                                                                       \
    F(hb_ft_font_create_referenced)                                                                          \
    F(hb_ft_font_get_face)                                                                                   \
    F(hb_shape)                                                                                              \
    F(hb_unicode_funcs_get_default)                                                                          \
    F(hb_unicode_general_category)                                                                           \
    F(hb_unicode_script)

#define FRIBIDI_FUNCTIONS(F)                                                                                 \
    F(fribidi_get_bidi_types)                                                                                \
    F(fribidi_get_bracket_types)                                                                             \
    F(fribidi_get_par_embedding_levels_ex)                                                                   \
    F(fribidi_reorder_line)

#define XKBCOMMON_FUNCTIONS(F)                                                                               \
    F(xkb_keysym_to_lower)                                                                                   \
    F(xkb_keysym_to_utf32)                                                                                   \
    F(xkb_utf32_to_keysym)

// Each function as found in its library; null until loaded.
namespace lib {
HARFBUZZ_FUNCTIONS(LOADED_DECLARE)
FRIBIDI_FUNCTIONS(LOADED_DECLARE)
XKBCOMMON_FUNCTIONS(LOADED_DECLARE)
} // namespace lib

// Loads them all, on the first call only; whether every library and every
// function was found. Without them there is no box on a display.
bool LoadDialogLibraries();

#pragma once

#include <X11/Xlib.h>

#include "box.h"
#include "x11_fonts.h"
#include "box_geometry.h"
#include "box_labels.h"
#include "x11_primary_font.h"

// The box's fonts and measurements on a display, for the box and for the
// tests' probe, which must find the buttons where the box put them.

// The width of a label in the box's fonts, fallbacks included.
int MeasureLabel(BoxFonts &fonts, const std::u32string &label);

// What PlaceBox needs, on the monitor at dpi, for buttons with these labels.
BoxMetrics MeasureBox(BoxFonts &fonts, const BoxRect &monitor, double dpi, BoxButtons buttons,
                      const BoxLabels &labels);

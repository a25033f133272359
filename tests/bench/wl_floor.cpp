// The floor the Wayland box's start-up is measured against: a bare wl_shm
// client with one xdg_toplevel that draws one line of the text with plain
// FreeType in the box's font (fontconfig's sans-serif at 10 points, 96 dpi)
// and nothing else: no layout, shaping, buttons, scale or second buffer.
// Waits until it is killed or closed.
//   wl_floor TEXT
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

namespace {

// The state the listeners share with main, reached through their data pointer. A global that is
// still null after the first round trip was not announced.
struct Floor {
    wl_compositor *compositor;
    wl_shm *shm;
    xdg_wm_base *shell;
    bool configured;
    bool closed;
};

// Runs once for each global the compositor announces. Binding at version 1 keeps the events to
// those of that version, whatever newer one is on offer.
void OnGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    Floor &f = *static_cast<Floor *>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        f.compositor = static_cast<wl_compositor *>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        f.shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        f.shell = static_cast<xdg_wm_base *>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}

void OnGlobalRemove(void *, wl_registry *, uint32_t)
{
}

const wl_registry_listener registryListener = {OnGlobal, OnGlobalRemove};

// A compositor may take a client that leaves pings unanswered for hung, so main has to keep
// dispatching for as long as the window is up.
void OnPing(void *, xdg_wm_base *shell, uint32_t serial)
{
    xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener shellListener = {OnPing};

// The acknowledgement has to precede the commit that shows the first buffer. Setting configured
// ends main's first dispatch loop.
void OnConfigure(void *data, xdg_surface *surface, uint32_t serial)
{
    xdg_surface_ack_configure(surface, serial);
    static_cast<Floor *>(data)->configured = true;
}

const xdg_surface_listener surfaceListener = {OnConfigure};

// The size proposed here is ignored: the window takes its size from the text.
void OnToplevelConfigure(void *, xdg_toplevel *, int32_t, int32_t, wl_array *)
{
}

void OnClose(void *data, xdg_toplevel *)
{
    static_cast<Floor *>(data)->closed = true;
}

// Sent only from versions 4 and 5, above the one bound.
void OnBounds(void *, xdg_toplevel *, int32_t, int32_t)
{
}

void OnCapabilities(void *, xdg_toplevel *, wl_array *)
{
}

const xdg_toplevel_listener toplevelListener = {OnToplevelConfigure, OnClose, OnBounds, OnCapabilities};

// The box's primary font, asked of fontconfig as the box asks.
FT_Face OpenFont(FT_Library library)
{
    FcPattern *request = FcPatternCreate();
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8 *>("sans-serif"));
    FcPatternAddDouble(request, FC_SIZE, 10);
    FcPatternAddDouble(request, FC_DPI, 96);
    // Both substitutions must come before the match: they fill in the configured aliases and the
    // defaults it relies on.
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result;
    FcPattern *match = FcFontMatch(nullptr, request, &result);
    FcPatternDestroy(request);
    // Will point into match and is not a copy, so match is destroyed only after the face is
    // opened.
    FcChar8 *file = nullptr;
    int index = 0;
    FT_Face face = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (FT_New_Face(library, reinterpret_cast<const char *>(file), index, &face) != 0)
            face = nullptr;
    }
    if (match)
        FcPatternDestroy(match);
    // Sizes are in 64ths of a point, and a width of 0 means the same as the height: 640 at 96 dpi
    // is about 13.3 pixels per em.
    if (face)
        FT_Set_Char_Size(face, 0, 10 * 64, 96, 96);
    return face;
}

// Decodes one UTF-8 character at text, moving past it.
uint32_t NextCharacter(const unsigned char *&text)
{
    uint32_t c = *text++;
    int more = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
    // Drops the length bits of the lead byte. For E2 82 AC more is 2, the mask 0x0f leaves 2, and
    // the two bytes after it make that 0x20AC.
    if (more)
        c &= 0x3fu >> more;
    // The terminating zero is no continuation byte, so a sequence cut short stops there and is not
    // read past.
    for (; more > 0 && (*text & 0xc0) == 0x80; --more)
        c = (c << 6) | (*text++ & 0x3fu);
    return c;
}

// The line in dark grey on white, each glyph blended by its coverage.
void DrawLine(FT_Face face, const char *text, uint32_t *pixels, int width, int height, int x, int baseline)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        // NextCharacter has moved p on before the load can fail, so skipping a glyph still makes
        // progress.
        if (FT_Load_Char(face, NextCharacter(p), FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            const int y = baseline - g->bitmap_top + int(row);
            for (unsigned column = 0; column < g->bitmap.width; ++column) {
                const int px = x + g->bitmap_left + int(column);
                // Glyphs may reach outside their advance or the line's height; those pixels would
                // fall outside the buffer.
                if (y < 0 || y >= height || px < 0 || px >= width)
                    continue;
                const unsigned cover = g->bitmap.buffer[int(row) * g->bitmap.pitch + int(column)];
                // Runs from 0xff at no coverage to 0x1e at full: a cover of 128 gives 255 - 112 =
                // 143.
                const unsigned level = 0xff - (0xff - 0x1e) * cover / 0xff;
                pixels[y * width + px] = 0xff000000u | level << 16 | level << 8 | level;
            }
        }
        x += int(g->advance.x >> 6);
    }
}

// Adds up the advances in whole pixels just as DrawLine steps x, so the window fits what is drawn.
int LineWidth(FT_Face face, const char *text)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    int width = 0;
    while (*p)
        if (FT_Load_Char(face, NextCharacter(p), FT_LOAD_DEFAULT) == 0)
            width += int(face->glyph->advance.x >> 6);
    return width;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0)
        return 1;
    FT_Face face = OpenFont(library);
    if (face == nullptr)
        return 1;
    wl_display *display = wl_display_connect(nullptr);
    if (display == nullptr)
        return 1;
    Floor f = {};
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, &f);
    // The round trip returns once the compositor has handled the registry request, so OnGlobal has
    // seen the globals by then.
    if (wl_display_roundtrip(display) < 0 || !f.compositor || !f.shm || !f.shell)
        return 1;
    xdg_wm_base_add_listener(f.shell, &shellListener, &f);
    wl_surface *surface = wl_compositor_create_surface(f.compositor);
    xdg_surface *shellSurface = xdg_wm_base_get_xdg_surface(f.shell, surface);
    xdg_surface_add_listener(shellSurface, &surfaceListener, &f);
    xdg_toplevel *toplevel = xdg_surface_get_toplevel(shellSurface);
    xdg_toplevel_add_listener(toplevel, &toplevelListener, &f);
    xdg_toplevel_set_app_id(toplevel, "wl_floor");
    // A commit without a buffer asks for the first configure; attaching one before that is a
    // protocol error.
    wl_surface_commit(surface);
    while (!f.configured)
        if (wl_display_dispatch(display) < 0)
            return 1;

    const int padding = 12;
    // The metrics are in 64ths of a pixel, and the descender is negative below the baseline, hence
    // the sign change.
    const int ascent = int(face->size->metrics.ascender >> 6), descent = int(-face->size->metrics.descender >> 6);
    const int width = LineWidth(face, argv[1]) + 2 * padding, height = ascent + descent + 2 * padding;
    const int stride = width * 4, size = stride * height;
    const int fd = memfd_create("wl_floor", MFD_CLOEXEC);
    // A new memfd is empty, so it gets its size before it is mapped and written.
    if (fd < 0 || ftruncate(fd, size) != 0)
        return 1;
    // Shared, so that the compositor sees the pixels written here through its own mapping of fd.
    void *memory = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED)
        return 1;
    uint32_t *pixels = static_cast<uint32_t *>(memory);
    for (int i = 0; i < width * height; ++i)
        pixels[i] = 0xffffffffu;
    DrawLine(face, argv[1], pixels, width, height, padding, padding + ascent);
    wl_shm_pool *pool = wl_shm_create_pool(f.shm, fd, size);
    wl_buffer *buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, width, height);
    wl_surface_commit(surface);
    // Dispatching goes on only to answer pings and notice a close; a lost connection ends it too.
    // The buffer is never drawn to again, so its release needs no listener.
    while (!f.closed && wl_display_dispatch(display) >= 0) {
    }
    return 0;
}

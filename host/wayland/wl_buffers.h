#pragma once

#include <cstddef>

#include <pixman.h>

#include "wayland-client-protocol.h"

// The box's two shared-memory buffers of one size: one drawn while the
// compositor may still read the other. Their memory is one mapping of a
// memfd, not the heap.

struct WlBuffer {
    wl_buffer *buffer;
    pixman_image_t *image; // over its pixels
    bool busy;             // attached, not yet released by the compositor
};

struct WlBuffers {
    void *memory;
    std::size_t size;
    int width, height; // in pixels
    WlBuffer buffers[2];
};

// Two buffers of width x height pixels (XRGB8888); false when the memory or
// the pool cannot be had, with nothing left made.
bool MakeBuffers(WlBuffers &buffers, wl_shm *shm, int width, int height);

// A buffer the compositor is not reading, or null when both are busy: the
// box draws again when one is released.
WlBuffer *FreeBuffer(WlBuffers &buffers);

void FreeBuffers(WlBuffers &buffers);

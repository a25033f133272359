/*
 * Splits one memfd mapping into two halves, each seen twice: as a wl_buffer the compositor reads
 * and as a pixman image to draw into. FreeBuffer hands out a half that is not busy, and the
 * release event clears that flag. Nothing here sets it, so the code that attaches a buffer has to.
 */
#include "wl_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

void OnRelease(void *data, wl_buffer *)
{
    static_cast<WlBuffer *>(data)->busy = false;
}

const wl_buffer_listener bufferListener = {OnRelease};

} // namespace

bool MakeBuffers(WlBuffers &buffers, wl_shm *shm, int width, int height)
{
    buffers = WlBuffers();
    const int stride = width * 4;
    // For 100 x 50 pixels the stride is 400 bytes and one buffer 20000, so the file takes 40000
    // and the second buffer starts at 20000.
    const std::size_t one = std::size_t(stride) * std::size_t(height);
    if (width <= 0 || height <= 0)
        return false;
    const int fd = memfd_create("askyn-box", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    if (ftruncate(fd, off_t(2 * one)) != 0) {
        close(fd);
        return false;
    }
    void *memory = mmap(nullptr, 2 * one, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool *pool = wl_shm_create_pool(shm, fd, int32_t(2 * one));
    // The mapping outlives the descriptor, and libwayland sends a duplicate of its own.
    close(fd);
    buffers.memory = memory;
    buffers.size = 2 * one;
    buffers.width = width;
    buffers.height = height;
    for (int i = 0; i < 2; ++i) {
        WlBuffer &b = buffers.buffers[i];
        b.buffer = pool ? wl_shm_pool_create_buffer(pool, int32_t(std::size_t(i) * one), width, height, stride,
                                                    WL_SHM_FORMAT_XRGB8888)
                        : nullptr;
        b.image = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height,
                                           reinterpret_cast<uint32_t *>(static_cast<char *>(memory) + std::size_t(i) * one),
                                           stride);
        b.busy = false;
        // The listener keeps this slot's address, so the WlBuffers must not move until
        // FreeBuffers.
        if (b.buffer)
            wl_buffer_add_listener(b.buffer, &bufferListener, &b);
    }
    // The buffers hold the pool's memory for as long as they live.
    if (pool)
        wl_shm_pool_destroy(pool);
    if (!buffers.buffers[0].buffer || !buffers.buffers[1].buffer || !buffers.buffers[0].image ||
        !buffers.buffers[1].image) {
        FreeBuffers(buffers);
        return false;
    }
    return true;
}

WlBuffer *FreeBuffer(WlBuffers &buffers)
{
    for (WlBuffer &b : buffers.buffers)
        if (b.buffer && !b.busy)
            return &b;
    return nullptr;
}

void FreeBuffers(WlBuffers &buffers)
{
    // Takes a half-made set too, hence the null checks; the images go before their memory is
    // unmapped.
    for (WlBuffer &b : buffers.buffers) {
        if (b.buffer)
            wl_buffer_destroy(b.buffer);
        if (b.image)
            pixman_image_unref(b.image);
        b = WlBuffer();
    }
    if (buffers.memory)
        munmap(buffers.memory, buffers.size);
    buffers = WlBuffers();
}

#include "wl_copy.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "wl_shim.h"

namespace {

// The types a reader may ask for, UTF-8 in each (X's Latin-1 STRING is left
// to the X box).
const char *const offered[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"};

void OnTarget(void *, wl_data_source *, const char *)
{
}

// One write, not waited on: the copy fits a pipe's buffer (MaxCopiedBytes),
// and a reader that takes nothing must not hold the box.
void OnSend(void *data, wl_data_source *, const char *, int32_t fd)
{
    const WlCopy &copy = *static_cast<const WlCopy *>(data);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (write(fd, copy.copied.bytes, copy.copied.size) < 0) {
        // A reader gone, or one that read nothing: it asks again.
    }
    close(fd);
}

// Another client has copied: the box's offer is over.
void OnCancelled(void *data, wl_data_source *source)
{
    WlCopy &copy = *static_cast<WlCopy *>(data);
    wl_data_source_destroy(source);
    if (copy.source == source)
        copy.source = nullptr;
}

void OnDropPerformed(void *, wl_data_source *)
{
}

void OnDragFinished(void *, wl_data_source *)
{
}

void OnAction(void *, wl_data_source *, uint32_t)
{
}

const wl_data_source_listener sourceListener = {OnTarget,       OnSend,         OnCancelled,
                                                OnDropPerformed, OnDragFinished, OnAction};

// What others have copied is of no use to the box: each offer is let go
// when the next one comes, or with the box, once the events about it have
// been dispatched (one destroyed under them would be left to leak).
void OnDataOffer(void *data, wl_data_device *, wl_data_offer *offer)
{
    WlCopy &copy = *static_cast<WlCopy *>(data);
    NoteProxyInterface(reinterpret_cast<wl_proxy *>(offer), &wl_data_offer_interface);
    if (copy.offer)
        wl_data_offer_destroy(copy.offer);
    copy.offer = offer;
}

void OnEnter(void *, wl_data_device *, uint32_t, wl_surface *, wl_fixed_t, wl_fixed_t, wl_data_offer *)
{
}

void OnLeave(void *, wl_data_device *)
{
}

void OnMotion(void *, wl_data_device *, uint32_t, wl_fixed_t, wl_fixed_t)
{
}

void OnDrop(void *, wl_data_device *)
{
}

void OnSelection(void *, wl_data_device *, wl_data_offer *)
{
}

const wl_data_device_listener deviceListener = {OnDataOffer, OnEnter, OnLeave, OnMotion, OnDrop, OnSelection};

} // namespace

void StartCopy(WlCopy &copy, wl_data_device_manager *manager, wl_seat *seat)
{
    if (manager == nullptr || seat == nullptr || copy.device != nullptr)
        return;
    copy.device = wl_data_device_manager_get_data_device(manager, seat);
    if (copy.device)
        wl_data_device_add_listener(copy.device, &deviceListener, &copy);
}

void CopyToClipboard(WlCopy &copy, wl_data_device_manager *manager, uint32_t serial, const char *caption,
                     const std::u32string &text, const BoxLabels &labels)
{
    if (copy.device == nullptr)
        return;
    CopyOfBox(copy.copied, caption, text, labels, "\n");
    if (copy.source == nullptr) {
        copy.source = wl_data_device_manager_create_data_source(manager);
        if (copy.source == nullptr)
            return;
        wl_data_source_add_listener(copy.source, &sourceListener, &copy);
        for (const char *type : offered)
            wl_data_source_offer(copy.source, type);
    }
    wl_data_device_set_selection(copy.device, copy.source, serial);
}

void StopCopy(WlCopy &copy)
{
    if (copy.offer)
        wl_data_offer_destroy(copy.offer);
    copy.offer = nullptr;
    if (copy.source)
        wl_data_source_destroy(copy.source);
    if (copy.device) {
        if (wl_data_device_get_version(copy.device) >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION)
            wl_data_device_release(copy.device);
        else
            wl_data_device_destroy(copy.device);
    }
    copy.source = nullptr;
    copy.device = nullptr;
}

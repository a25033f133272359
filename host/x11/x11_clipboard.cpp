#include "x11_clipboard.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <time.h>

#include <X11/Xatom.h>

#include "box_copy.h"
#include "x11_client.h"

namespace {

enum ClipboardAtom {
    Clipboard,
    Targets,
    Text,
    Utf8String,
    ClipboardManager,
    SaveTargets,
    Multiple,
    AtomPair,
    HandedOver, // the property the manager's reply names
    ClipboardAtomCount
};

const char *const atomNames[ClipboardAtomCount] = {
    "CLIPBOARD", "TARGETS", "TEXT", "UTF8_STRING", "CLIPBOARD_MANAGER", "SAVE_TARGETS", "MULTIPLE", "ATOM_PAIR",
    "_BOX_SAVED"};

// The most targets one MULTIPLE request is answered for; a clipboard
// manager asks for a handful.
const unsigned long MaxMultiple = 32;

// Past this after the answer, a clipboard manager that has not taken the
// copy goes without it.
const int HandOverMilliseconds = 1000;

// What was copied, held for the life of the process: fixed buffers, no
// allocation, whatever the text.
struct Copy {
    Display *display;
    Window owner; // an unmapped window of the box's own, or None before the first copy
    Atom atoms[ClipboardAtomCount];
    Time time; // since when the selection is the box's
    bool owned;
    CopiedBox utf8;
    char latin1[MaxCopiedBytes];
    std::size_t latin1Size;
    bool handOverDone; // the manager has said it has the copy, or it never will
};

Copy copy;

// The time limit of the handover.
long long NowMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

void Reply(Display *display, const XSelectionRequestEvent &request, Atom property)
{
    XEvent reply;
    std::memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    lib::XSendEvent(display, request.requestor, False, NoEventMask, &reply);
}

// Writes what target asks for to property on the requestor; whether the
// target is one the box offers.
bool Convert(Display *display, Window requestor, Atom target, Atom property)
{
    const Atom *atoms = copy.atoms;
    if (target == atoms[Targets]) {
        const Atom offered[] = {atoms[Targets], atoms[Multiple], atoms[Utf8String], XA_STRING, atoms[Text]};
        lib::XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char *>(offered), 5);
        return true;
    }
    // TEXT lets the owner choose: UTF-8, which holds every character.
    if (target == atoms[Utf8String] || target == atoms[Text]) {
        lib::XChangeProperty(display, requestor, property, atoms[Utf8String], 8, PropModeReplace,
                             reinterpret_cast<const unsigned char *>(copy.utf8.bytes), int(copy.utf8.size));
        return true;
    }
    if (target == XA_STRING) {
        lib::XChangeProperty(display, requestor, property, XA_STRING, 8, PropModeReplace,
                             reinterpret_cast<const unsigned char *>(copy.latin1), int(copy.latin1Size));
        return true;
    }
    return false;
}

// MULTIPLE, as clipboard managers ask: the requestor's property holds pairs
// of a target and a property; each is converted, and a target the box does
// not offer has its property replaced by None. Whether it could be read.
bool ConvertMultiple(Display *display, Window requestor, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (lib::XGetWindowProperty(display, requestor, property, 0, long(2 * MaxMultiple), False, AnyPropertyType, &type,
                                &format, &count, &after, &data) != Success ||
        data == nullptr || format != 32) {
        if (data)
            lib::XFree(data);
        return false;
    }
    // Format 32 comes as longs, whatever their size on the wire.
    Atom pairs[2 * MaxMultiple];
    const unsigned long n = count / 2 * 2;
    for (unsigned long i = 0; i < n; ++i)
        pairs[i] = Atom(reinterpret_cast<unsigned long *>(data)[i]);
    lib::XFree(data);
    for (unsigned long i = 0; i < n; i += 2)
        if (pairs[i] == copy.atoms[Multiple] || pairs[i + 1] == None ||
            !Convert(display, requestor, pairs[i], pairs[i + 1]))
            pairs[i + 1] = None;
    lib::XChangeProperty(display, requestor, property, copy.atoms[AtomPair], 32, PropModeReplace,
                         reinterpret_cast<const unsigned char *>(pairs), int(n));
    return true;
}

void OnRequest(Display *display, const XSelectionRequestEvent &request)
{
    // Clients older than ICCCM 2 name no property: the target's name is the
    // property then.
    const Atom property = request.property == None ? request.target : request.property;
    const bool ours = copy.owned && request.owner == copy.owner && request.selection == copy.atoms[Clipboard] &&
                      (request.time == CurrentTime || request.time >= copy.time);
    bool given;
    if (!ours)
        given = false;
    else if (request.target == copy.atoms[Multiple])
        given = request.property != None && ConvertMultiple(display, request.requestor, request.property);
    else
        given = Convert(display, request.requestor, request.target, property);
    Reply(display, request, given ? property : None);
}

// The manager's answer to SAVE_TARGETS, or the server's when there is none.
void OnNotify(const XSelectionEvent &notify)
{
    if (notify.requestor == copy.owner && notify.selection == copy.atoms[ClipboardManager])
        copy.handOverDone = true;
}

// At exit, once the answer is out: a clipboard manager, where one runs, is
// asked to keep the copy (SAVE_TARGETS) and takes it from the box meanwhile.
// Round trips are never waited on: the requests go out, the events are read
// as they come, and the wait ends with the manager's reply or its limit,
// whatever the server does.
void HandOver()
{
    // The answer first: the program's line is still in stdio's buffer.
    std::fflush(stdout);
    Display *const display = copy.display;
    if (!copy.owned || display == nullptr)
        return;
    lib::XConvertSelection(display, copy.atoms[ClipboardManager], copy.atoms[SaveTargets], copy.atoms[HandedOver],
                           copy.owner, copy.time);
    lib::XFlush(display);
    const long long deadline = NowMilliseconds() + HandOverMilliseconds;
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    while (!copy.handOverDone && copy.owned) {
        // XPending reads what has come and never waits for more.
        while (lib::XPending(display) > 0 && !copy.handOverDone) {
            XEvent event;
            lib::XNextEvent(display, &event);
            OnClipboardEvent(display, event);
        }
        const long long left = deadline - NowMilliseconds();
        if (copy.handOverDone || left <= 0)
            break;
        if (poll(&connection, 1, int(left)) < 0 && errno != EINTR)
            break;
    }
    lib::XFlush(display);
}

} // namespace

void CopyBox(Display *display, Time time, const std::string &caption, const std::u32string &text,
             const BoxLabels &labels)
{
    if (copy.owner == None) {
        // The atoms and the window once, on the first copy: the box that is
        // never copied asks nothing.
        if (!lib::XInternAtoms(display, const_cast<char **>(atomNames), ClipboardAtomCount, False, copy.atoms))
            return;
        XSetWindowAttributes attributes;
        attributes.override_redirect = True;
        copy.owner = lib::XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, InputOnly,
                                        CopyFromParent, CWOverrideRedirect, &attributes);
        if (copy.owner == None)
            return;
        copy.display = display;
        std::atexit(HandOver);
    }
    CopyOfBox(copy.utf8, caption.c_str(), text, labels, "\n");
    copy.latin1Size = Latin1Of(copy.utf8.bytes, copy.utf8.size, copy.latin1);
    lib::XSetSelectionOwner(display, copy.atoms[Clipboard], copy.owner, time);
    copy.time = time;
    // The server refuses a time older than the last owner's.
    copy.owned = lib::XGetSelectionOwner(display, copy.atoms[Clipboard]) == copy.owner;
}

bool OnClipboardEvent(Display *display, XEvent &event)
{
    if (copy.owner == None)
        return false;
    switch (event.type) {
    case SelectionRequest:
        OnRequest(display, event.xselectionrequest);
        return true;
    case SelectionClear:
        if (event.xselectionclear.window == copy.owner && event.xselectionclear.selection == copy.atoms[Clipboard])
            copy.owned = false;
        return true;
    case SelectionNotify:
        OnNotify(event.xselection);
        return true;
    default:
        return false;
    }
}

#include "xerrors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

// SDL ends a wait for events from another thread by sending an event to a
// window of the program over a connection of its own, and the server may
// take that after the window went away on the other connection (a dialog
// that just closed, or every window at exit): Xlib's answer to the error is
// to end the program. The wait that loses its wake-up ends at its timeout
// all the same; every other error goes on to Xlib's own handler.
XErrorHandler XlibHandler;

int IgnoreLateWakeUp(Display *display, XErrorEvent *error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent)
        return 0;
    return XlibHandler ? XlibHandler(display, error) : 0;
}

}  // namespace

void SdlKeepXErrorsFromEnding()
{
    if (!XlibHandler)
        XlibHandler = XSetErrorHandler(IgnoreLateWakeUp);
}

bool SdlShowWithoutFocus(SDL_Window *window, bool shown)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    if (shown)
        XMapRaised(info.info.x11.display, info.info.x11.window);
    else
        XUnmapWindow(info.info.x11.display, info.info.x11.window);
    XFlush(info.info.x11.display);
    return true;
}

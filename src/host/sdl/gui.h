// The immediate-mode interface drawn over the SDL window: the menu bar,
// message boxes, dialogs and file browsers. One context, on the first window
// the backend creates (the main window); the others draw no interface.
#pragma once
#include "win32.h"

#include <SDL.h>

// Starts the interface on the window and renderer the backend made: the
// fonts (the Japanese one when it is installed) and the two backends.
bool GuiInit(SDL_Window *window, SDL_Renderer *renderer);
void GuiShutdown();
// True while the interface runs (after GuiInit, before GuiShutdown).
bool GuiActive();
// True while a frame is being built (inside the drawers).
bool GuiInFrame();
SDL_Window *GuiWindow();

// Gives the interface an event first; true when it takes it (the pointer over
// the menu bar or one of its windows, keys while one of its windows has the
// focus, everything while a modal box is up): the game then does not see it.
bool GuiHandleEvent(const SDL_Event &event);

// Drawers run each frame between the interface's NewFrame and Render, in the
// order they were added. Removing one from inside a drawer is allowed.
void GuiAddDrawer(void (*draw)(void *), void *user);
void GuiRemoveDrawer(void (*draw)(void *), void *user);
// Runs once the current frame is drawn (or at once outside a frame): work a
// drawer must not do inside the frame, such as sending a window messages that
// may draw again.
void GuiAfterFrame(void (*run)(void *), void *user);

// True while the interface needs frames of its own (an input it has not
// answered yet, an open popup or window): the backend then redraws even when
// the game shows no new picture.
bool GuiWantsRedraw();
// For modal loops (dialogs, file browsers, message boxes): handles the events
// that are waiting (up to a frame's time) and draws one frame.
void GuiPumpOnce();
// Builds this frame's interface and draws it into the renderer, over what is
// there already; the backend presents after it.
void GuiRender();

// The backend's redraw of the window's last picture with the interface over
// it; GuiPumpOnce calls it.
extern void (*GuiRedrawHook)();

// The height in pixels the menu bar takes above the client area (0 when the
// window has no bar or is full screen). Set by the backend.
extern int GuiBarHeight;

// The menu bar: the menu attached to this window (SetMenu) is drawn as the
// window's bar, first in every frame; null for none.
struct HostWindow;
void GuiSetMenuWindow(HostWindow *window);
// The bar's own frame part and keys (Alt alone, F10, Alt with a letter and,
// while the bar has the focus, the arrows, Enter and Escape); true when the
// bar takes the key.
void GuiDrawMenuBar();
bool GuiMenuBarKey(const SDL_KeyboardEvent &key);

// While a modal window of the interface is up (a message box, a dialog) the
// bar takes no input and every input goes to the interface. Counted.
void GuiBeginModal();
void GuiEndModal();
bool GuiModal();

// A message box as a modal window of the interface over the owner's picture:
// the caption, the text, the buttons of type (MB_OK .. MB_RETRYCANCEL) with
// its default button; Enter answers with the button that has the focus,
// Escape with Cancel (or OK when that is the only button). Returns IDOK etc.
// Not from inside a drawer: a frame cannot be drawn within another.
int GuiMessageBox(const char *text, const char *caption, UINT type);

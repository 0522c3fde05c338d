// The immediate-mode interface of the SDL program: the menu bar drawn over
// the main window (the first window the backend creates, with a context of
// its own), and the modal windows (message boxes, dialogs, file browsers),
// each an SDL window with its own renderer and context over the main one.
#pragma once
#include "win32.h"

#include <SDL.h>

#include <vector>

// An SDL window with its renderer (accelerated, else in software); null,
// with SDL's reason on the error output, when either cannot be made.
// (backend_sdl.cpp)
SDL_Window *SdlCreateWindow(const char *title, int x, int y, int width, int height, Uint32 flags,
                            SDL_Renderer **renderer);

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
// An event for the main window's interface (a release of a key it saw
// pressed in this frame reaches it in the next).
void GuiFeedEvent(const SDL_Event &event);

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
// window's bar, first in every frame; null for none. Its popups stand in
// windows of their own, which take no focus.
struct HostWindow;
void GuiSetMenuWindow(HostWindow *window);
void GuiDrawMenuBar();
// An event for the menus first (the keys whichever of the program's windows
// SDL reports them for, the pointer over the bar and, while the menus are
// open, anywhere): true when they take it.
bool GuiMenuBarEvent(const SDL_Event &event);
// The menus are open (their loop runs), and hold the pointer.
bool GuiMenuBarInUse();
bool GuiMenuHoldsPointer();
// A window of the menus' popups.
bool GuiIsMenuWindow(Uint32 windowId);
// The system's virtual-key code of a key (0 for none). (backend_sdl.cpp)
int SdlVirtualKey(SDL_Scancode scancode);

// While a modal window of the interface is up (a message box, a dialog) the
// bar takes no input and every input goes to the interface. Counted.
void GuiBeginModal();
void GuiEndModal();
bool GuiModal();

// A modal window of the interface: an SDL window with its own renderer and
// interface context, owned by the main window (or by the modal window under
// it) and centred over it, its title the caption. Its text is drawn with the
// font face at its own pixel size for points (at 96 pixels an inch): the
// Japanese font for a Japanese face, else the Latin one with the Japanese
// glyphs added. Opened hidden, so its size can be chosen from the font;
// while it is up the windows under it take no input, and keys sent to the
// main window go to it. Each frame runs its drawer in its own context.
struct GuiPopup;
GuiPopup *GuiOpenPopup(const char *caption, int points, bool japanese, void (*draw)(void *), void *user);
// Sizes the client area, centres it over its owner, shows it and gives it
// the keyboard.
void GuiShowPopup(GuiPopup *popup, int width, int height);
void GuiClosePopup(GuiPopup *popup);
void GuiSetPopupTitle(GuiPopup *popup, const char *caption);
// The base units of the font a popup of points and language draws with, as
// the system measures a dialog font: the average width of the 52 letters
// and the height of a line, in pixels.
void GuiFontBaseUnits(int points, bool japanese, int *cx, int *cy);
// The size text takes in the popup's font, wrapped at wrap pixels (0: no
// wrapping).
void GuiPopupTextSize(GuiPopup *popup, const char *text, float wrap, float *width, float *height);
// The font file the popup draws with and its size in pixels of the em, as
// the window tests rasterise the same text.
const char *GuiPopupFontFile(const GuiPopup *popup);
int GuiPopupEmPixels(const GuiPopup *popup);
// The keys pressed in the window (or sent to the main one) since the last
// call, each press and repeat in order: a press and release between two
// frames still counts.
std::vector<SDL_Keysym> GuiPopupTakeKeys(GuiPopup *popup);
// From the drawer: the window's input waits until the next frame is drawn.
// A field of the interface given the keyboard in this frame takes it in the
// next, and reads no key in that one.
void GuiPopupHoldInput(GuiPopup *popup);
// With TAMRIKOV_DIALOG_LAYOUT set, the modal windows say where they draw
// (the window tests read it from the debug output): the window's first
// line, then "font EM FILE" of this popup, from GuiReportFont.
bool GuiReportsLayout();
void GuiReportFont(const GuiPopup *popup);
// True once the window's close button was pressed since the last call.
bool GuiPopupCloseAsked(GuiPopup *popup);
// The topmost modal window, or null.
GuiPopup *GuiTopPopup();

// A message box as a modal window of the interface over the owner's picture:
// the caption, the text, the buttons of type (MB_OK .. MB_RETRYCANCEL) with
// its default button; Enter answers with the button that has the focus,
// Escape with Cancel (or OK when that is the only button). Returns IDOK etc.
// Not from inside a drawer: a frame cannot be drawn within another.
int GuiMessageBox(const char *text, const char *caption, UINT type);
// The same asked from inside a frame: a box with only OK comes up once the
// frame is done (its answer, IDOK, is known now); a question cannot wait for
// its answer, so it is answered as Escape answers it (No when Escape gives
// none) without being shown.
int GuiMessageBoxAfterFrame(const char *text, const char *caption, UINT type);

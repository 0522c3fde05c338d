// The system's menu loop over the layer's menu model, as pure logic: fed
// the pointer (screen pixels), its button, the keys, the time and the
// popups' measured sizes, it says which popups stand where, which row of
// each is highlighted and which command was chosen. The backend only draws
// what it says, each popup in a window of its own.
#pragma once
#include "menu.h"

#include <cstdint>
#include <vector>

// Screen pixels; Right and Bottom are one past the last pixel.
struct MenuRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool Overlaps(const MenuRect &o) const { return Left < o.Right && o.Left < Right && Top < o.Bottom && o.Top < Bottom; }
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// What the view measured of a popup before it is shown: its whole width,
// the padding above the first row and below the last, and each item's
// height (a separator's too), in the order of the menu's items.
struct MenuPopupMeasure {
    int Width = 0;
    int Padding = 0;
    std::vector<int> RowHeights;
};

// One open popup. Popups[0] is the bar's, each next one the child of the
// one before it.
struct MenuLoopPopup {
    // Item positions from the bar down: {title} for a bar popup, then one
    // more for each child level; the item the popup opens from is the last.
    std::vector<int> Path;
    // False until the view has measured it: not shown, not placed, takes
    // no pointer.
    bool Measured = false;
    MenuRect Rect;                  // its window's place on the screen
    int Padding = 0;
    std::vector<int> RowTop;        // each item's top within the content
    std::vector<int> RowHeight;
    int ContentHeight = 0;          // padding, rows, padding
    int Scroll = 0;                 // pixels scrolled (content taller than Rect)
    int Hot = -1;                   // highlighted item, -1 for none
};

// The loop's messages, in order, for the backend to send: Enter before the
// first popup is measured, Exit when the loop ends, then the command's
// WM_COMMAND (posted).
enum MenuLoopNoticeKind { MENU_NOTICE_ENTER, MENU_NOTICE_EXIT, MENU_NOTICE_COMMAND };
struct MenuLoopNotice {
    MenuLoopNoticeKind Kind;
    UINT Command;
};

// The menu show delay: a child opens (and another closes) once the
// pointer has rested this long.
constexpr uint32_t MENU_SHOW_DELAY_MS = 400;

struct MenuLoop {
    // Set by the backend before every event: the bar's menu (re-read from
    // the model, which may have been rebuilt), each title's place on the
    // screen (one per bar item, in order), the bar's own rectangle and the
    // screen's bounds.
    HostMenu *Bar = nullptr;
    std::vector<MenuRect> Titles;
    MenuRect BarRect;
    MenuRect Screen;

    bool Running = false;
    int BarHot = -1;                 // highlighted title, -1 for none
    std::vector<MenuLoopPopup> Popups;
    std::vector<MenuLoopNotice> Notices;

    // Private to the loop: the pointer, its button and the hover timer.
    int PointerX = -1, PointerY = -1;
    bool PointerKnown = false;
    bool ButtonDown = false;
    bool PressOpenedTitle = false;   // the press that is down opened its title's popup
    int RestPopup = -1, RestRow = -1;  // the row the pointer rests on
    uint32_t RestSince = 0;
    bool RestDone = false;           // the rest's action ran (or Escape spent it)
    bool AltAlone = false;           // Alt is down with no other key yet
    bool AltHeld = false, CtrlHeld = false;  // from the modifiers' own downs and ups (repeats ignored)
    bool PressTaken = false;         // the press that is down was the loop's, so its release is too
    bool PopupsOpenedByKeys = false;
};

// Sets the bar, its titles and the bounds (the backend calls it before each
// event and each frame).
void MenuLoopSetBar(MenuLoop *loop, HostMenu *bar, const std::vector<MenuRect> &titles, const MenuRect &barRect,
                    const MenuRect &screen);

// Input. Each returns true when the loop takes the event (the window then
// does not see it). A key is a virtual-key code (VK_*, 'A'..'Z' for the
// letters); alt tells whether Alt is held with it. Ctrl is known from
// VK_CONTROL's (or VK_LCONTROL's, VK_RCONTROL's) own down and up. Releases
// reach the window (false) but for Alt's that starts the loop, so no key
// the window saw go down stays down for it.
bool MenuLoopKeyDown(MenuLoop *loop, UINT key, bool alt, uint32_t now);
bool MenuLoopKeyUp(MenuLoop *loop, UINT key, uint32_t now);
// The pointer on the screen; moved off every window of the program it is
// still reported, where it is.
void MenuLoopPointer(MenuLoop *loop, int x, int y, uint32_t now);
bool MenuLoopButton(MenuLoop *loop, bool down, int x, int y, uint32_t now);
// The wheel over a popup taller than its room scrolls it (notches, up is
// positive).
bool MenuLoopWheel(MenuLoop *loop, int x, int y, int notches);
// Time passing with no other event (the rest's delay).
void MenuLoopTick(MenuLoop *loop, uint32_t now);
// The earliest time MenuLoopTick has something to do, or 0 for none.
uint32_t MenuLoopNextTick(const MenuLoop *loop);

// The view's measure of Popups[index]; the loop places it.
void MenuLoopMeasured(MenuLoop *loop, size_t index, const MenuPopupMeasure &measure);

// Ends a running loop from outside (a close request, the window going
// away, a modal window coming up): Exit is noticed, no command.
void MenuLoopCancel(MenuLoop *loop);

// The item a popup shows at index (null when the path no longer names one:
// the menu changed under it).
HostMenu *MenuLoopPopupMenu(const MenuLoop *loop, size_t index);
// A row's place on the screen, scrolling taken in.
MenuRect MenuLoopRowRect(const MenuLoop *loop, size_t popup, int row);
// The notices since the last call, in order.
std::vector<MenuLoopNotice> MenuLoopTakeNotices(MenuLoop *loop);

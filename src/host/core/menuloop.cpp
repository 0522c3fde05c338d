// The system's menu loop as a state machine over the menu model; see
// menuloop.h. The rules are filled in slice by slice.
#include "menuloop.h"

HostMenu *MenuLoopPopupMenu(const MenuLoop *loop, size_t index)
{
    if (!loop->Bar || index >= loop->Popups.size())
        return nullptr;
    HostMenu *menu = loop->Bar;
    for (int item : loop->Popups[index].Path) {
        if (item < 0 || (size_t)item >= menu->Items.size())
            return nullptr;
        const HostMenuItem &it = menu->Items[item];
        if (!(it.Flags & MF_POPUP) || !it.Popup)
            return nullptr;
        menu = it.Popup;
    }
    return menu;
}

void MenuLoopSetBar(MenuLoop *loop, HostMenu *bar, const std::vector<MenuRect> &titles, const MenuRect &barRect,
                    const MenuRect &screen)
{
    loop->Bar = bar;
    loop->Titles = titles;
    loop->BarRect = barRect;
    loop->Screen = screen;
}

bool MenuLoopKeyDown(MenuLoop *loop, UINT, bool, uint32_t) { return loop->Running; }
bool MenuLoopKeyUp(MenuLoop *, UINT, uint32_t) { return false; }
void MenuLoopPointer(MenuLoop *, int, int, uint32_t) {}
bool MenuLoopButton(MenuLoop *loop, bool, int, int, uint32_t) { return loop->Running; }
bool MenuLoopWheel(MenuLoop *loop, int, int, int) { return loop->Running; }
void MenuLoopTick(MenuLoop *, uint32_t) {}
uint32_t MenuLoopNextTick(const MenuLoop *) { return 0; }
void MenuLoopMeasured(MenuLoop *, size_t, const MenuPopupMeasure &) {}

void MenuLoopCancel(MenuLoop *loop)
{
    if (!loop->Running)
        return;
    loop->Running = false;
    loop->BarHot = -1;
    loop->Popups.clear();
    loop->Notices.push_back({MENU_NOTICE_EXIT, 0});
}

MenuRect MenuLoopRowRect(const MenuLoop *loop, size_t popup, int row)
{
    if (popup >= loop->Popups.size())
        return {};
    const MenuLoopPopup &p = loop->Popups[popup];
    if (row < 0 || (size_t)row >= p.RowTop.size() || (size_t)row >= p.RowHeight.size())
        return {};
    const int top = p.Rect.Top + p.RowTop[row] - p.Scroll;
    return {p.Rect.Left, top, p.Rect.Right, top + p.RowHeight[row]};
}

std::vector<MenuLoopNotice> MenuLoopTakeNotices(MenuLoop *loop)
{
    std::vector<MenuLoopNotice> out;
    out.swap(loop->Notices);
    return out;
}

// The system's menu loop as a state machine over the menu model; see
// menuloop.h. Popups are kept as item paths and their menus read again from
// the bar at every event, since the front end rebuilds some of them when the
// loop starts.
#include "menuloop.h"

#include <algorithm>

namespace {

constexpr UINT kF10 = VK_F1 + 9;

bool IsSeparator(const HostMenuItem &item) { return (item.Flags & MF_SEPARATOR) != 0; }
bool IsGreyed(const HostMenuItem &item) { return (item.Flags & (MF_GRAYED | MF_DISABLED)) != 0; }
// A greyed row that holds a child opens nothing, as a greyed command runs nothing.
bool OpensChild(const HostMenuItem &item)
{
    return !IsSeparator(item) && !IsGreyed(item) && (item.Flags & MF_POPUP) && item.Popup;
}
bool Runs(const HostMenuItem &item) { return !IsSeparator(item) && !IsGreyed(item) && !(item.Flags & MF_POPUP); }
bool IsAlt(UINT key) { return key == VK_MENU || key == VK_LMENU || key == VK_RMENU; }
bool IsCtrl(UINT key) { return key == VK_CONTROL || key == VK_LCONTROL || key == VK_RCONTROL; }
bool IsModifier(UINT key) { return IsAlt(key) || IsCtrl(key) || key == VK_SHIFT || key == VK_LSHIFT || key == VK_RSHIFT; }
bool IsLetter(UINT key) { return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'); }

int ItemCount(const HostMenu *menu) { return menu ? (int)menu->Items.size() : 0; }

// The next row from `from` (exclusive) in steps of `step`, wrapping, that is
// not a separator; -1 when there is none.
int NextRow(const HostMenu *menu, int from, int step)
{
    const int n = ItemCount(menu);
    for (int i = 1; i <= n; i++) {
        const int row = ((from + step * i) % n + n) % n;
        if (!IsSeparator(menu->Items[row]))
            return row;
    }
    return -1;
}
int FirstRow(const HostMenu *menu) { return NextRow(menu, -1, 1); }

// The next row after `from` (wrapping) whose caption marks `letter`, and how
// many rows mark it.
int NextMnemonic(const HostMenu *menu, int from, UINT letter, int *count)
{
    const int n = ItemCount(menu);
    int found = -1;
    *count = 0;
    for (int i = 1; i <= n; i++) {
        const int row = ((from + i) % n + n) % n;
        const HostMenuItem &item = menu->Items[row];
        if (IsSeparator(item) || (UINT)(unsigned char)HostSplitMenuCaption(item.Text).Mnemonic != letter)
            continue;
        if (found < 0)
            found = row;
        ++*count;
    }
    return found;
}

// What the pointer is over: a popup's row (Row -1 on its padding), a title,
// or neither.
struct Hit {
    int Popup = -1, Row = -1, Title = -1;
};

Hit HitTest(const MenuLoop *loop, int x, int y)
{
    Hit hit;
    // Later popups stand over earlier ones.
    for (size_t i = loop->Popups.size(); i-- > 0;) {
        const MenuLoopPopup &p = loop->Popups[i];
        if (!p.Measured || !p.Rect.Contains(x, y))
            continue;
        hit.Popup = (int)i;
        for (size_t row = 0; row < p.RowTop.size(); row++)
            if (MenuLoopRowRect(loop, i, (int)row).Contains(x, y))
                hit.Row = (int)row;
        return hit;
    }
    const int titles = std::min((int)loop->Titles.size(), ItemCount(loop->Bar));
    for (int t = 0; t < titles; t++)
        if (loop->Titles[t].Contains(x, y))
            hit.Title = t;
    return hit;
}

const HostMenuItem *Item(const MenuLoop *loop, int popup, int row)
{
    const HostMenu *menu = popup < 0 ? loop->Bar : MenuLoopPopupMenu(loop, popup);
    return row >= 0 && row < ItemCount(menu) ? &menu->Items[row] : nullptr;
}

// The row of popup whose child is open, or -1.
int OpenChildRow(const MenuLoop *loop, int popup)
{
    return popup + 1 < (int)loop->Popups.size() ? loop->Popups[popup + 1].Path.back() : -1;
}

// Keeps the first `count` popups; a rest on a closed one is forgotten.
void KeepPopups(MenuLoop *loop, size_t count)
{
    if (loop->Popups.size() > count)
        loop->Popups.resize(count);
    if (loop->RestPopup >= (int)count)
        loop->RestPopup = loop->RestRow = -1;
}

// Scrolls a popup so its highlighted row is wholly in view, with a
// padding's margin (the whole padding at either end).
void ScrollToHot(MenuLoopPopup *p)
{
    if (!p->Measured || p->Hot < 0 || p->Hot >= (int)p->RowTop.size())
        return;
    const int top = p->RowTop[p->Hot] - p->Padding;
    const int bottom = p->RowTop[p->Hot] + p->RowHeight[p->Hot] + p->Padding;
    const int view = p->Rect.Height();
    if (top < p->Scroll)
        p->Scroll = top;
    else if (bottom > p->Scroll + view)
        p->Scroll = bottom - view;
    p->Scroll = std::clamp(p->Scroll, 0, std::max(0, p->ContentHeight - view));
}

void SetHot(MenuLoop *loop, int popup, int row)
{
    loop->Popups[popup].Hot = row;
    ScrollToHot(&loop->Popups[popup]);
}

void Begin(MenuLoop *loop)
{
    loop->Running = true;
    loop->BarHot = -1;
    loop->Popups.clear();
    loop->RestPopup = loop->RestRow = -1;
    loop->RestDone = false;
    loop->PressOpenedTitle = false;
    loop->PopupsOpenedByKeys = false;
    loop->Notices.push_back({MENU_NOTICE_ENTER, 0});
}

void End(MenuLoop *loop, UINT_PTR command)
{
    loop->Running = false;
    loop->BarHot = -1;
    KeepPopups(loop, 0);
    loop->PressOpenedTitle = false;
    loop->Notices.push_back({MENU_NOTICE_EXIT, 0});
    if (command)
        loop->Notices.push_back({MENU_NOTICE_COMMAND, (UINT)command});
}

// Opens the child of popup's row (popup -1: a title's popup) in place of
// any open deeper, with its first row highlighted when keys opened it.
void OpenChild(MenuLoop *loop, int popup, int row, bool byKeys)
{
    std::vector<int> path = popup < 0 ? std::vector<int>{} : loop->Popups[popup].Path;
    KeepPopups(loop, popup + 1);
    if (popup < 0)
        loop->BarHot = row;
    else
        loop->Popups[popup].Hot = row;
    path.push_back(row);
    MenuLoopPopup child;
    child.Path = path;
    loop->Popups.push_back(child);
    if (byKeys)
        loop->Popups.back().Hot = FirstRow(MenuLoopPopupMenu(loop, loop->Popups.size() - 1));
    loop->PopupsOpenedByKeys = byKeys;
}

// Highlights a title and opens its popup, if it has one, closing the others.
void OpenTitle(MenuLoop *loop, int title, bool byKeys)
{
    KeepPopups(loop, 0);
    loop->BarHot = title;
    const HostMenuItem *item = Item(loop, -1, title);
    if (item && OpensChild(*item))
        OpenChild(loop, -1, title, byKeys);
}

// A row chosen by the keys (Enter, its letter): a command runs, a child
// opens with its first row highlighted, a greyed row does nothing.
void Choose(MenuLoop *loop, int popup, int row)
{
    const HostMenuItem *item = Item(loop, popup, row);
    if (!item)
        return;
    if (popup >= 0)
        SetHot(loop, popup, row);
    else
        loop->BarHot = row;
    if (OpensChild(*item))
        OpenChild(loop, popup, row, true);
    else if (Runs(*item))
        End(loop, item->Id);
}

// Drops popups whose path no longer names a popup, and highlights and
// measures the menus' changes made stale.
void Prune(MenuLoop *loop)
{
    if (!loop->Running)
        return;
    if (!loop->Bar) {
        End(loop, 0);
        return;
    }
    for (size_t i = 0; i < loop->Popups.size(); i++) {
        const HostMenu *menu = MenuLoopPopupMenu(loop, i);
        if (!menu) {
            KeepPopups(loop, i);
            break;
        }
        MenuLoopPopup &p = loop->Popups[i];
        if (p.Hot >= ItemCount(menu))
            p.Hot = -1;
        if (p.RowHeight.size() != menu->Items.size())
            p.Measured = false;
    }
    if (loop->BarHot >= ItemCount(loop->Bar))
        loop->BarHot = -1;
    if (!loop->Popups.empty())
        loop->BarHot = loop->Popups[0].Path[0];
}

// The keys with the loop running; all of them are taken.
void RunningKey(MenuLoop *loop, UINT key)
{
    // A key spends the pointer's pending rest, so the pointer does not undo
    // what the keys did until it comes onto another row.
    if (!IsModifier(key))
        loop->RestDone = true;
    const int titles = ItemCount(loop->Bar);
    if (key == VK_ESCAPE) {
        if (loop->Popups.empty())
            End(loop, 0);
        else
            KeepPopups(loop, loop->Popups.size() - 1);
        return;
    }
    if (loop->CtrlHeld || titles == 0)
        return;
    if (loop->Popups.empty()) {
        // Only the bar is highlighted.
        const int hot = loop->BarHot;
        if (key == VK_LEFT || key == VK_RIGHT)
            loop->BarHot = ((hot < 0 ? 0 : hot) + (key == VK_LEFT ? titles - 1 : 1)) % titles;
        else if ((key == VK_DOWN || key == VK_RETURN) && hot >= 0) {
            const HostMenuItem &item = loop->Bar->Items[hot];
            if (OpensChild(item))
                OpenTitle(loop, hot, true);
            else if (key == VK_RETURN && Runs(item))
                End(loop, item.Id);
        } else if (IsLetter(key)) {
            int count = 0;
            const int title = NextMnemonic(loop->Bar, hot, key, &count);
            if (count == 1)
                Choose(loop, -1, title);
            else if (count > 1)
                loop->BarHot = title;
        }
        return;
    }
    const int popup = (int)loop->Popups.size() - 1;
    const HostMenu *menu = MenuLoopPopupMenu(loop, popup);
    const int hot = loop->Popups[popup].Hot;
    const HostMenuItem *item = Item(loop, popup, hot);
    switch (key) {
    case VK_UP:
    case VK_DOWN: {
        const int from = hot >= 0 ? hot : key == VK_DOWN ? -1 : ItemCount(menu);
        const int row = NextRow(menu, from, key == VK_DOWN ? 1 : -1);
        if (row >= 0)
            SetHot(loop, popup, row);
        break;
    }
    case VK_HOME:
    case VK_END: {
        const int row = key == VK_HOME ? FirstRow(menu) : NextRow(menu, ItemCount(menu), -1);
        if (row >= 0)
            SetHot(loop, popup, row);
        break;
    }
    case VK_RIGHT:
        if (item && OpensChild(*item))
            OpenChild(loop, popup, hot, true);
        else
            OpenTitle(loop, (loop->BarHot + 1) % titles, true);
        break;
    case VK_LEFT:
        if (popup > 0)
            KeepPopups(loop, popup);
        else
            OpenTitle(loop, (loop->BarHot + titles - 1) % titles, true);
        break;
    case VK_RETURN:
        Choose(loop, popup, hot);
        break;
    default:
        if (IsLetter(key)) {
            int count = 0;
            const int row = NextMnemonic(menu, hot, key, &count);
            if (count == 1)
                Choose(loop, popup, row);
            else if (count > 1)
                SetHot(loop, popup, row);
        }
    }
}

}  // namespace

HostMenu *MenuLoopPopupMenu(const MenuLoop *loop, size_t index)
{
    if (!loop->Bar || index >= loop->Popups.size())
        return nullptr;
    HostMenu *menu = loop->Bar;
    for (int item : loop->Popups[index].Path) {
        if (item < 0 || item >= ItemCount(menu))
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
    Prune(loop);
}

bool MenuLoopKeyDown(MenuLoop *loop, UINT key, bool alt, uint32_t now)
{
    MenuLoopTick(loop, now);
    if (IsCtrl(key))
        loop->CtrlHeld = true;
    if (IsAlt(key)) {
        if (loop->AltHeld)
            return loop->Running;  // its repeat
        loop->AltHeld = true;
        loop->AltAlone = !loop->Running;
        if (!loop->Running)
            return false;
        End(loop, 0);
        return true;
    }
    loop->AltAlone = false;
    if (!alt)
        loop->AltHeld = false;  // its release went to another program
    if (key == kF10 && (loop->Running || ItemCount(loop->Bar))) {
        if (loop->Running) {
            End(loop, 0);
        } else {
            Begin(loop);
            loop->BarHot = 0;
        }
        return true;
    }
    if (loop->Running) {
        RunningKey(loop, key);
        return true;
    }
    if (!alt || !IsLetter(key) || !loop->Bar)
        return false;
    int count = 0;
    const int title = NextMnemonic(loop->Bar, -1, key, &count);
    if (title < 0)
        return false;
    Begin(loop);
    Choose(loop, -1, title);
    return true;
}

bool MenuLoopKeyUp(MenuLoop *loop, UINT key, uint32_t now)
{
    MenuLoopTick(loop, now);
    if (IsCtrl(key))
        loop->CtrlHeld = false;
    if (!IsAlt(key))
        return false;
    const bool alone = loop->AltAlone && !loop->Running && ItemCount(loop->Bar) > 0;
    loop->AltHeld = loop->AltAlone = false;
    if (!alone)
        return false;
    Begin(loop);
    loop->BarHot = 0;
    return true;
}

void MenuLoopPointer(MenuLoop *loop, int x, int y, uint32_t now)
{
    MenuLoopTick(loop, now);
    // Only a real move acts: a popup that appears under a still pointer
    // highlights nothing.
    const bool moved = loop->PointerKnown && (x != loop->PointerX || y != loop->PointerY);
    loop->PointerX = x;
    loop->PointerY = y;
    loop->PointerKnown = true;
    if (!loop->Running || !moved)
        return;
    const Hit hit = HitTest(loop, x, y);
    // Leaving a popup gives its highlight back to the row whose child is open.
    const int left = loop->RestPopup;
    if (left >= 0 && left != hit.Popup)
        loop->Popups[left].Hot = OpenChildRow(loop, left);
    if (hit.Popup < 0) {
        loop->RestPopup = loop->RestRow = -1;
        if (hit.Title >= 0 && loop->Popups.empty())
            loop->BarHot = hit.Title;
        else if (hit.Title >= 0 && hit.Title != loop->Popups[0].Path[0])
            OpenTitle(loop, hit.Title, false);
        return;
    }
    const HostMenuItem *item = Item(loop, hit.Popup, hit.Row);
    loop->Popups[hit.Popup].Hot = item && !IsSeparator(*item) ? hit.Row : OpenChildRow(loop, hit.Popup);
    // The rest counts from when the pointer came onto the row.
    if (hit.Popup != loop->RestPopup || hit.Row != loop->RestRow) {
        loop->RestPopup = hit.Popup;
        loop->RestRow = hit.Row;
        loop->RestSince = now;
        loop->RestDone = false;
    }
}

bool MenuLoopButton(MenuLoop *loop, bool down, int x, int y, uint32_t now)
{
    MenuLoopPointer(loop, x, y, now);
    const Hit hit = HitTest(loop, x, y);
    const HostMenuItem *item = hit.Popup >= 0 ? Item(loop, hit.Popup, hit.Row) : Item(loop, -1, hit.Title);
    if (down) {
        loop->AltAlone = false;
        loop->ButtonDown = true;
        loop->PressOpenedTitle = false;
        if (!loop->Running && hit.Title < 0)
            return loop->PressTaken = false;
        loop->PressTaken = true;
        if (!loop->Running) {
            Begin(loop);
        } else if (hit.Title >= 0 && !loop->Popups.empty() && loop->Popups[0].Path[0] == hit.Title) {
            End(loop, 0);  // a click on the open popup's own title
            return true;
        }
        if (hit.Title >= 0) {
            OpenTitle(loop, hit.Title, false);
            loop->PressOpenedTitle = true;
        } else if (hit.Popup >= 0) {
            if (item && OpensChild(*item) && OpenChildRow(loop, hit.Popup) != hit.Row)
                OpenChild(loop, hit.Popup, hit.Row, false);
        } else {
            End(loop, 0);  // outside every popup and the bar: taken, so it reaches nothing else
        }
        return true;
    }
    const bool wasDown = loop->ButtonDown;
    const bool taken = loop->Running || loop->PressTaken;
    loop->ButtonDown = loop->PressTaken = loop->PressOpenedTitle = false;
    if (!loop->Running || !wasDown || !item)
        return taken;
    // A release runs the command row (or command title) it is over; over a
    // row that holds a child it opens that child, as a click does.
    if (Runs(*item))
        End(loop, item->Id);
    else if (hit.Popup >= 0 && OpensChild(*item) && OpenChildRow(loop, hit.Popup) != hit.Row)
        OpenChild(loop, hit.Popup, hit.Row, false);
    return true;
}

bool MenuLoopWheel(MenuLoop *loop, int x, int y, int notches)
{
    Prune(loop);
    if (!loop->Running)
        return false;
    const Hit hit = HitTest(loop, x, y);
    if (hit.Popup < 0)
        return true;
    MenuLoopPopup &p = loop->Popups[hit.Popup];
    const int line = p.RowHeight.empty() ? 0 : *std::max_element(p.RowHeight.begin(), p.RowHeight.end());
    const int scroll = std::clamp(p.Scroll - notches * line, 0, std::max(0, p.ContentHeight - p.Rect.Height()));
    if (scroll != p.Scroll) {
        p.Scroll = scroll;
        KeepPopups(loop, hit.Popup + 1);  // their items moved away under them
    }
    return true;
}

void MenuLoopTick(MenuLoop *loop, uint32_t now)
{
    Prune(loop);
    const int popup = loop->RestPopup;
    if (!loop->Running || popup < 0 || loop->RestDone || (int32_t)(now - loop->RestSince) < (int32_t)MENU_SHOW_DELAY_MS)
        return;
    // The rest has lasted: the row's child stands open, and any other closes.
    loop->RestDone = true;
    const HostMenuItem *item = Item(loop, popup, loop->RestRow);
    const int want = item && OpensChild(*item) ? loop->RestRow : -1;
    if (OpenChildRow(loop, popup) == want)
        return;
    KeepPopups(loop, popup + 1);
    if (want >= 0)
        OpenChild(loop, popup, want, false);
}

uint32_t MenuLoopNextTick(const MenuLoop *loop)
{
    if (!loop->Running || loop->RestPopup < 0 || loop->RestDone)
        return 0;
    const uint32_t at = loop->RestSince + MENU_SHOW_DELAY_MS;
    return at ? at : 1;
}

void MenuLoopMeasured(MenuLoop *loop, size_t index, const MenuPopupMeasure &measure)
{
    Prune(loop);
    const HostMenu *menu = MenuLoopPopupMenu(loop, index);
    if (!menu || measure.RowHeights.size() != menu->Items.size())
        return;
    MenuLoopPopup &p = loop->Popups[index];
    const bool first = !p.Measured;
    p.Padding = measure.Padding;
    p.RowHeight = measure.RowHeights;
    p.RowTop.clear();
    int y = measure.Padding;
    for (int h : measure.RowHeights) {
        p.RowTop.push_back(y);
        y += h;
    }
    p.ContentHeight = y + measure.Padding;

    const MenuRect &screen = loop->Screen;
    const MenuRect &bar = loop->BarRect;
    const int width = std::min(measure.Width, screen.Width());
    int left, top, height;
    if (index == 0) {
        // Below the title, above it when the screen has no room below; the
        // larger side, scrolling, when neither holds it.
        const int title = p.Path[0];
        const MenuRect t = title < (int)loop->Titles.size() ? loop->Titles[title] : bar;
        const int below = std::max(t.Bottom, bar.Bottom), above = bar.Height() ? std::min(t.Top, bar.Top) : t.Top;
        const int roomBelow = screen.Bottom - below, roomAbove = above - screen.Top;
        const bool down = p.ContentHeight <= roomBelow || roomBelow >= roomAbove;
        height = std::min(p.ContentHeight, std::max(0, down ? roomBelow : roomAbove));
        top = down ? below : above - height;
        left = t.Left;
    } else {
        const MenuLoopPopup &parent = loop->Popups[index - 1];
        if (!parent.Measured)
            return;
        // The first row level with its item, moved up at the screen's bottom
        // but kept on the menus' side of the bar (below it, or above it when
        // the bar's popup stands above).
        const bool upward = bar.Height() && loop->Popups[0].Rect.Bottom <= bar.Top;
        const int zoneTop = upward || !bar.Height() ? screen.Top : std::max(screen.Top, bar.Bottom);
        const int zoneBottom = upward ? std::min(screen.Bottom, bar.Top) : screen.Bottom;
        height = std::min(p.ContentHeight, std::max(0, zoneBottom - zoneTop));
        const int item = p.Path.back();
        top = parent.Rect.Top + parent.RowTop[item] - parent.Scroll - measure.Padding;
        top = std::max(std::min(top, zoneBottom - height), zoneTop);
        // Right of the parent, else left of it; over an older ancestor only
        // when neither side is free of them.
        const int sides[2] = {parent.Rect.Right, parent.Rect.Left - width};
        left = sides[0];
        bool placed = false;
        for (int pass = 0; pass < 2 && !placed; pass++)
            for (int side : sides) {
                if (side < screen.Left || side + width > screen.Right)
                    continue;
                const MenuRect r{side, top, side + width, top + height};
                bool free = true;
                for (size_t a = 0; a + 1 < index && pass == 0; a++)
                    free = free && !loop->Popups[a].Rect.Overlaps(r);
                if (free) {
                    left = side;
                    placed = true;
                    break;
                }
            }
        if (!placed)  // neither side has room on the screen: the side with more
            left = screen.Right - parent.Rect.Right >= parent.Rect.Left - screen.Left ? sides[0] : sides[1];
    }
    left = std::max(screen.Left, std::min(left, screen.Right - width));
    p.Rect = {left, top, left + width, top + height};
    p.Measured = true;
    p.Scroll = std::clamp(p.Scroll, 0, std::max(0, p.ContentHeight - height));
    if (first)
        ScrollToHot(&p);
}

void MenuLoopCancel(MenuLoop *loop)
{
    if (loop->Running)
        End(loop, 0);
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

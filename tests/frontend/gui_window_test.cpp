// The interface over the desktop program's window, on a virtual X display:
// the menu bar chosen from with the pointer (the window follows, the choice
// survives a restart), the Japanese and English bars (screenshots in the
// test's folder, or in TAMRIKOV_SCREENSHOT_DIR when it is set), and a
// message box in a window of its own answered from the keyboard. The program says where it drew
// each item (TAMRIKOV_GUI_LAYOUT); the pointer and keys come through the X
// server's test extension.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <dlfcn.h>

#include <cctype>
#include <cstring>
#include <fstream>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialog_report.h"
#include "window_shots.h"
#include "test_folder.h"
#include "x_session.h"

namespace {

namespace fs = std::filesystem;
using xsession::Clock;
using xsession::ReadFile;

constexpr int MENU_BAR = 20;
constexpr int IDOK_CONTROL = 1;

struct DrawnItem {
    int X, Y, Width, Height;
    bool Checked, Enabled, Opens;
    std::string Label;
    bool Hot = false;                      // highlighted
    int CaptionWidth = 0, ShortcutWidth = 0;  // what the caption and the shortcut text need
};

// Every line of the layout: items, and the "##popup" and "##end" lines
// around each popup's items.
std::vector<DrawnItem> ReadLayoutLines(const std::string &path)
{
    std::vector<DrawnItem> items;
    std::istringstream in(ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        DrawnItem d{};
        int checked = 0, enabled = 0, opens = 0, hot = 0;
        if (!(fields >> d.X >> d.Y >> d.Width >> d.Height >> checked >> enabled >> opens >> hot >> d.CaptionWidth >>
              d.ShortcutWidth))
            continue;
        d.Hot = hot != 0;
        fields.get();
        std::getline(fields, d.Label);
        d.Checked = checked != 0;
        d.Enabled = enabled != 0;
        d.Opens = opens != 0;
        items.push_back(d);
    }
    return items;
}

bool IsPopupLine(const DrawnItem &d) { return d.Label.rfind("##", 0) == 0; }

// The drawn items.
std::vector<DrawnItem> ReadLayout(const std::string &path)
{
    std::vector<DrawnItem> items = ReadLayoutLines(path);
    items.erase(std::remove_if(items.begin(), items.end(), IsPopupLine), items.end());
    return items;
}

// An open popup: its place, the caption of the item that opened it, its items.
struct DrawnPopup {
    DrawnItem Place;
    std::string Opener;
    std::vector<DrawnItem> Items;
};

// The open popups from the bar's down (one chain is open at a time).
std::vector<DrawnPopup> ReadPopups(const std::string &path)
{
    std::vector<DrawnPopup> popups;
    std::vector<size_t> open;
    for (const DrawnItem &d : ReadLayoutLines(path)) {
        if (d.Label.rfind("##popup ", 0) == 0) {
            open.push_back(popups.size());
            popups.push_back(DrawnPopup{d, d.Label.substr(8), {}});
        } else if (d.Label == "##end") {
            if (!open.empty())
                open.pop_back();
        } else if (!open.empty()) {
            popups[open.back()].Items.push_back(d);
        }
    }
    return popups;
}

bool Overlap(const DrawnItem &a, const DrawnItem &b)
{
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

bool Inside(const DrawnItem &inner, int x0, int y0, int x1, int y1)
{
    return inner.X >= x0 && inner.Y >= y0 && inner.X + inner.Width <= x1 && inner.Y + inner.Height <= y1;
}


// Distinct colours in a rectangle of a capture.
size_t Colours(const std::vector<uint8_t> &rgb, int width, int x0, int y0, int x1, int y1)
{
    std::set<uint32_t> seen;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            const uint8_t *p = &rgb[3 * ((size_t)y * width + x)];
            seen.insert((uint32_t)p[0] << 16 | p[1] << 8 | p[2]);
        }
    return seen.size();
}

class GuiOnXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = Dir.Path;
        ASSERT_FALSE(Folder.empty());
        X.emplace();
        ASSERT_TRUE(X->StartDisplay(Folder)) << X->Error;
        // Loaded at run time: the extension's development files need not be
        // installed. It stays loaded; the display it extended closes later.
        void *xtest = dlopen("libXtst.so.6", RTLD_NOW);
        ASSERT_NE(xtest, nullptr) << "the X test extension library is missing";
        FakeMotion = (FakeMotionFn)dlsym(xtest, "XTestFakeMotionEvent");
        FakeButton = (FakeButtonFn)dlsym(xtest, "XTestFakeButtonEvent");
        FakeKey = (FakeKeyFn)dlsym(xtest, "XTestFakeKeyEvent");
        ASSERT_TRUE(FakeMotion && FakeButton && FakeKey);
    }

    void TearDown() override { X.reset(); }

    std::string LayoutPath() const { return Folder + "/layout.txt"; }

    void Start(const std::vector<std::string> &argv, xsession::Environment env = {})
    {
        env.insert(env.begin(), {{"ASAN_OPTIONS", "detect_leaks=0"}, {"TAMRIKOV_GUI_LAYOUT", LayoutPath()}});
        fs::remove(LayoutPath());
        ASSERT_TRUE(X->StartCommand(argv, env)) << X->Error;
    }

    void StartProgram(xsession::Environment env = {},
                      const std::string &cartridge = "../shared/testroms/HelloWorld/HelloWorld.sfc")
    {
        const std::string copy = Folder + "/" + fs::path(cartridge).filename().string();
        if (!fs::exists(copy))
            fs::copy_file(cartridge, copy);
        Start({std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov", copy}, std::move(env));
    }

    // The item drawn with that caption (the first one for an empty
    // caption: the bar's first item), waiting for it; with
    // checked, for it drawn marked (the marks are brought up to date once
    // the menu loop has begun, a frame after the popup first shows).
    std::optional<DrawnItem> WaitForItem(const std::string &label, int index = -1, bool checked = false)
    {
        std::optional<DrawnItem> seen;
        xsession::WaitUntil([&] {
            const std::vector<DrawnItem> items = ReadLayout(LayoutPath());
            if (index >= 0 && (int)items.size() > index && items[(size_t)index].Y < MENU_BAR)
                seen = items[(size_t)index];
            for (const DrawnItem &d : items)
                if (index < 0 && d.Label == label)
                    seen = d;
            return seen && (!checked || seen->Checked);
        });
        return seen;
    }

    void WindowOrigin(int *x, int *y)
    {
        Window child;
        XTranslateCoordinates(X->XDisplay, X->Current(), DefaultRootWindow(X->XDisplay), 0, 0, x, y, &child);
    }

    void PointAt(const DrawnItem &d)
    {
        int ox, oy;
        WindowOrigin(&ox, &oy);
        FakeMotion(X->XDisplay, -1, ox + d.X + d.Width / 2, oy + d.Y + d.Height / 2, 0);
        XSync(X->XDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

    void Click(const DrawnItem &d)
    {
        PointAt(d);
        FakeButton(X->XDisplay, 1, True, 0);
        XSync(X->XDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        FakeButton(X->XDisplay, 1, False, 0);
        XSync(X->XDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

    // Follows a path through the menus, each item once it is drawn: a click
    // opens the bar's popup, the pointer resting on a popup item opens its
    // popup, a click chooses the last.
    void Choose(const std::vector<std::string> &path)
    {
        for (size_t i = 0; i < path.size(); i++) {
            const std::optional<DrawnItem> d = WaitForItem(path[i]);
            ASSERT_TRUE(d) << "no item \"" << path[i] << "\" drawn\n" << ReadFile(LayoutPath());
            if (i == 0 || i + 1 == path.size())
                Click(*d);
            else
                PointAt(*d);
        }
    }

    void Key(KeySym key, bool shift = false)
    {
        const unsigned shiftCode = XKeysymToKeycode(X->XDisplay, XK_Shift_L);
        if (shift)
            FakeKey(X->XDisplay, shiftCode, True, 0);
        FakeKey(X->XDisplay, XKeysymToKeycode(X->XDisplay, key), True, 0);
        XSync(X->XDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        FakeKey(X->XDisplay, XKeysymToKeycode(X->XDisplay, key), False, 0);
        if (shift)
            FakeKey(X->XDisplay, shiftCode, False, 0);
        XSync(X->XDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    // A key pressed with a modifier held (Control, Alt).
    void KeyWith(KeySym modifier, KeySym key)
    {
        const unsigned code = XKeysymToKeycode(X->XDisplay, modifier);
        FakeKey(X->XDisplay, code, True, 0);
        XSync(X->XDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        Key(key);
        FakeKey(X->XDisplay, code, False, 0);
        XSync(X->XDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    // A file name typed: letters, digits, '.' and '_'.
    void Type(const std::string &text)
    {
        for (const char c : text) {
            if (c == '.')
                Key(XK_period);
            else if (c == '_')
                Key(XK_minus, true);
            else
                Key((KeySym)(unsigned char)tolower(c), isupper((unsigned char)c) != 0);
        }
    }

    // The keyboard back to the main window once a dialog of its own closed.
    void Focus()
    {
        XSetInputFocus(X->XDisplay, X->Current(), RevertToParent, CurrentTime);
        XSync(X->XDisplay, False);
    }

    // A click at a point of a window of its own (a dialog's), in its pixels.
    void ClickIn(Window window, int x, int y)
    {
        int ox = 0, oy = 0;
        Window child;
        XTranslateCoordinates(X->XDisplay, window, DefaultRootWindow(X->XDisplay), 0, 0, &ox, &oy, &child);
        FakeMotion(X->XDisplay, -1, ox + x, oy + y, 0);
        XSync(X->XDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        FakeButton(X->XDisplay, 1, True, 0);
        XSync(X->XDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        FakeButton(X->XDisplay, 1, False, 0);
        XSync(X->XDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

    // The report of a modal window the program drew (its first line is
    // heading, "dialog ID CAPTION" or "box CAPTION"), after offset from of
    // the log, once it is complete and its window is up; where it starts.
    size_t WaitForReport(const std::string &heading, const std::string &caption, dialogreport::Report *said,
                         Window *window, size_t from = 0)
    {
        size_t at = std::string::npos;
        xsession::WaitUntil([&] {
            const std::string log = ReadFile(X->LogPath());
            at = log.find(heading + "\n", from);
            if (at == std::string::npos)
                return false;
            *said = dialogreport::Read(log, at);
            return said->Complete && (*window = xsession::FindWindowTitled(X->XDisplay, caption)) != 0;
        });
        return at;
    }

    // A control of a reported dialog clicked at its middle.
    void ClickControl(Window window, const dialogreport::Report &said, int id)
    {
        const auto c = said.Controls.find(id);
        ASSERT_NE(c, said.Controls.end()) << "no control " << id;
        ClickIn(window, c->second.X + c->second.Width / 2, c->second.Y + c->second.Height / 2);
    }

    bool WaitForSize(int width, int height)
    {
        return xsession::WaitUntil([&] {
            XWindowAttributes a;
            return XGetWindowAttributes(X->XDisplay, X->Current(), &a) && a.width == width && a.height == height;
        });
    }

    // Waits for the bar to be drawn with no popup under it: the keys that
    // follow go to the bar, not to a popup that is closing.
    bool WaitForBarAlone()
    {
        return xsession::WaitUntil([&] {
            const std::vector<DrawnItem> items = ReadLayout(LayoutPath());
            return !items.empty() &&
                   std::none_of(items.begin(), items.end(), [](const DrawnItem &d) { return d.Y >= MENU_BAR; });
        });
    }

    // The screen's picture once a popup is drawn under the bar (its items
    // stand below the bar; it stands in a window of its own) and the picture
    // shows it and has settled (text on the popup's colour: many shades);
    // with the main window's place on the screen.
    std::vector<uint8_t> WaitForPopup(int *width, int *height, int *ox, int *oy)
    {
        xsession::WaitUntil([&] { return ReadPopups(LayoutPath()).size() == 1; });
        WindowOrigin(ox, oy);
        const DrawnItem place = ReadPopups(LayoutPath()).at(0).Place;
        std::vector<uint8_t> last;
        const xsession::Shot shot = xsession::CaptureWhen(
            X->XDisplay, DefaultRootWindow(X->XDisplay), [&](const std::vector<uint8_t> &rgb, int w, int) {
                const bool same = rgb == last;
                last = rgb;
                const int x = *ox + place.X, y = *oy + place.Y;
                if (Colours(rgb, w, *ox, *oy, *ox + 100, *oy + MENU_BAR) <= 4 ||
                    Colours(rgb, w, x, y, x + place.Width, y + place.Height) <= 4)
                    return std::string("no popup drawn");
                return same ? std::string() : std::string("still changing");
            });
        *width = shot.Width;
        *height = shot.Height;
        return shot.Rgb;
    }

    // The open popups once depth of them are drawn, the innermost one
    // opened by the item of that caption.
    std::vector<DrawnPopup> WaitForPopups(size_t depth, const std::string &opener)
    {
        std::vector<DrawnPopup> popups;
        xsession::WaitUntil([&] {
            popups = ReadPopups(LayoutPath());
            return popups.size() == depth && popups.back().Opener == opener;
        });
        return popups;
    }

    // The title drawn highlighted, if any (the menus are open).
    std::string HotTitle()
    {
        for (const DrawnItem &d : ReadLayoutLines(LayoutPath()))
            if (d.Y < MENU_BAR && d.Hot && !IsPopupLine(d))
                return d.Label;
        return "";
    }

    // The menus' state: the popups open and the title highlighted.
    std::string MenuState()
    {
        std::string state = HotTitle();
        for (const DrawnPopup &p : ReadPopups(LayoutPath()))
            state += " > " + p.Opener;
        return state;
    }

    // Escape until no popup is drawn and no title highlighted: the menus'
    // loop has ended.
    bool CloseMenus()
    {
        // Off the popups, where resting would open one again.
        FakeMotion(X->XDisplay, -1, 0, 0, 0);
        XSync(X->XDisplay, False);
        // One Escape a popup and one for the highlighted title, each once the
        // last has taken effect: one more would reach the game, which takes
        // the bar away.
        for (int i = 0; i < 8; i++) {
            const std::string state = MenuState();
            if (state.empty())
                break;
            Key(XK_Escape);
            xsession::WaitUntil([&] { return MenuState() != state; });
        }
        return WaitForBarAlone() && MenuState().empty();
    }

    // The bar's popup of that caption, open.
    bool OpenTop(const std::string &caption)
    {
        if (!CloseMenus())
            return false;
        const std::optional<DrawnItem> top = WaitForItem(caption);
        if (!top)
            return false;
        Click(*top);
        return WaitForPopups(1, caption).size() == 1;
    }

    // Rests the pointer on each item of the innermost popup (the depth-th)
    // that opens a popup, waits for it to be drawn, checks it, clicks the
    // item when asked and goes into it, through every level.
    void Walk(size_t depth, bool click, const std::function<void(const DrawnItem &, const DrawnPopup &, size_t)> &check)
    {
        const std::vector<DrawnPopup> now = ReadPopups(LayoutPath());
        ASSERT_EQ(now.size(), depth) << ReadFile(LayoutPath());
        std::vector<std::string> openers;
        for (const DrawnItem &row : now.back().Items)
            if (row.Opens && row.Enabled)
                openers.push_back(row.Label);
        for (const std::string &label : openers) {
            const std::optional<DrawnItem> shown = ScrollTo(depth, label);
            if (!shown) {
                ADD_FAILURE() << "\"" << label << "\" cannot be scrolled into its popup\n" << ReadFile(LayoutPath());
                continue;
            }
            const DrawnItem row = *shown;
            const DrawnItem free = Reach(row, depth);
            ASSERT_NE(free.Width, 0) << "\"" << row.Label << "\" cannot be reached\n" << ReadFile(LayoutPath());
            PointAt(free);
            const std::vector<DrawnPopup> popups = WaitForPopups(depth + 1, row.Label);
            if (popups.size() != depth + 1) {
                ADD_FAILURE() << "resting on \"" << row.Label << "\" drew no popup\n" << ReadFile(LayoutPath());
                continue;
            }
            check(row, popups.back(), depth + 1);
            if (click)
                Click(free);
            Walk(depth + 1, click, check);
            if (HasFatalFailure())
                return;
        }
    }

    // The bar's popup path[0], then each next caption in the popup the one
    // before opened (rested on where no child covers it), the last clicked:
    // for captions that stand in more than one popup.
    void ChooseThrough(const std::vector<std::string> &path)
    {
        ASSERT_TRUE(OpenTop(path[0])) << ReadFile(LayoutPath());
        for (size_t depth = 1; depth < path.size(); depth++) {
            std::optional<DrawnItem> row;
            const std::vector<DrawnPopup> popups = ReadPopups(LayoutPath());
            ASSERT_GE(popups.size(), depth) << ReadFile(LayoutPath());
            for (const DrawnItem &d : popups[depth - 1].Items)
                if (d.Label == path[depth])
                    row = d;
            ASSERT_TRUE(row) << "no \"" << path[depth] << "\" in its popup\n" << ReadFile(LayoutPath());
            if (depth + 1 == path.size()) {
                Click(*row);
                return;
            }
            const DrawnItem free = Reach(*row, depth);
            ASSERT_NE(free.Width, 0) << "\"" << row->Label << "\" cannot be reached\n" << ReadFile(LayoutPath());
            PointAt(free);
            ASSERT_EQ(WaitForPopups(depth + 1, row->Label).size(), depth + 1)
                << "\"" << row->Label << "\" opened nothing\n" << ReadFile(LayoutPath());
        }
    }

    // Turns the wheel over the scroll bar of the depth-th popup (button 4
    // up, 5 down) and waits for the popup to move; false when it does not.
    bool Wheel(size_t depth, unsigned button)
    {
        const std::vector<DrawnPopup> popups = ReadPopups(LayoutPath());
        if (popups.size() < depth)
            return false;
        const DrawnItem place = popups[depth - 1].Place;
        PointAt(DrawnItem{place.X + place.Width - 8, place.Y + place.Height / 2, 4, 4, false, false, false, ""});
        const std::string before = ReadFile(LayoutPath());
        FakeButton(X->XDisplay, button, True, 0);
        FakeButton(X->XDisplay, button, False, 0);
        XSync(X->XDisplay, False);
        return xsession::WaitUntil([&] { return ReadFile(LayoutPath()) != before; }, std::chrono::milliseconds(3000));
    }

    // The row of that caption in the depth-th popup, scrolled inside it.
    std::optional<DrawnItem> ScrollTo(size_t depth, const std::string &label)
    {
        for (int i = 0; i < 60; i++) {
            const std::vector<DrawnPopup> popups = ReadPopups(LayoutPath());
            if (popups.size() < depth)
                return std::nullopt;
            const DrawnItem place = popups[depth - 1].Place;
            for (const DrawnItem &d : popups[depth - 1].Items) {
                if (d.Label != label)
                    continue;
                if (Inside(d, place.X, place.Y, place.X + place.Width, place.Y + place.Height))
                    return d;
                if (!Wheel(depth, d.Y < place.Y ? 4 : 5))
                    return std::nullopt;
                break;
            }
        }
        return std::nullopt;
    }

    // A part of a row that no popup deeper than depth covers (none: width
    // 0), the farthest from them: the interface keeps a popup open while
    // the pointer heads for it, as a pointer resting beside it seems to.
    DrawnItem FreePart(const DrawnItem &row, size_t depth)
    {
        const std::vector<DrawnPopup> popups = ReadPopups(LayoutPath());
        DrawnItem best{0, 0, 0, 0, false, false, false, ""};
        int farthest = -1;
        for (int x = row.X + 2; x + 4 <= row.X + row.Width - 2; x += 4) {
            const DrawnItem spot{x, row.Y + row.Height / 2 - 2, 4, 4, false, false, false, row.Label};
            int distance = row.Width;
            bool covered = false;
            for (size_t i = depth; i < popups.size(); i++) {
                const DrawnItem &p = popups[i].Place;
                covered |= Overlap(spot, p);
                distance = std::min(distance, std::max(p.X - (x + 4), x - (p.X + p.Width)));
            }
            if (!covered && distance > farthest) {
                farthest = distance;
                best = spot;
            }
        }
        return best;
    }

    // A part of a row of the depth-th popup to point at: a popup opened by
    // another row may cover part of it, or all of it, when Escape closes
    // the popups deeper than the row's, as a player would.
    DrawnItem Reach(const DrawnItem &row, size_t depth)
    {
        DrawnItem free = FreePart(row, depth);
        for (int i = 0; i < 6 && free.Width == 0 && ReadPopups(LayoutPath()).size() > depth; i++) {
            FakeMotion(X->XDisplay, -1, 0, 0, 0);
            XSync(X->XDisplay, False);
            const size_t open = ReadPopups(LayoutPath()).size();
            Key(XK_Escape);
            xsession::WaitUntil([&] { return ReadPopups(LayoutPath()).size() < open; });
            free = FreePart(row, depth);
        }
        return free;
    }

    // Whether a window of a popup (override-redirect: it stands where it is
    // put) is shown at that place of the screen.
    bool PopupWindowAt(int x, int y, int width, int height)
    {
        Window root = DefaultRootWindow(X->XDisplay), parent, *children = nullptr;
        unsigned count = 0;
        bool found = false;
        if (!XQueryTree(X->XDisplay, root, &root, &parent, &children, &count))
            return false;
        for (unsigned i = 0; i < count && !found; i++) {
            XWindowAttributes a;
            found = XGetWindowAttributes(X->XDisplay, children[i], &a) && a.map_state == IsViewable &&
                    a.override_redirect && a.x == x && a.y == y && a.width == width && a.height == height;
        }
        if (children)
            XFree(children);
        return found;
    }

    // The screen's bounds in the window's pixels.
    void ScreenInWindow(int *left, int *top, int *right, int *bottom)
    {
        int ox = 0, oy = 0;
        WindowOrigin(&ox, &oy);
        *left = -ox;
        *top = -oy;
        *right = DisplayWidth(X->XDisplay, DefaultScreen(X->XDisplay)) - ox;
        *bottom = DisplayHeight(X->XDisplay, DefaultScreen(X->XDisplay)) - oy;
    }

    // The window's client size and menu bar as the X server has them.
    void WindowSize(int *width, int *height)
    {
        XWindowAttributes a{};
        XGetWindowAttributes(X->XDisplay, X->Current(), &a);
        *width = a.width;
        *height = a.height;
    }

    // Every item of the depth-th popup lies inside it, or comes inside
    // when the wheel over its scroll bar scrolls it; scrolled back after.
    void CheckEveryRowSeen(size_t depth)
    {
        std::vector<DrawnPopup> popups = ReadPopups(LayoutPath());
        ASSERT_GE(popups.size(), depth);
        const DrawnItem place = popups[depth - 1].Place;
        std::set<std::string> seen, all;
        auto look = [&] {
            popups = ReadPopups(LayoutPath());
            if (popups.size() < depth)
                return false;
            const std::vector<DrawnItem> &items = popups[depth - 1].Items;
            for (const DrawnItem &d : items) {
                all.insert(d.Label);
                if (Inside(d, place.X, place.Y, place.X + place.Width, place.Y + place.Height))
                    seen.insert(d.Label);
            }
            return !items.empty() &&
                   Inside(items.back(), place.X, place.Y, place.X + place.Width, place.Y + place.Height);
        };
        if (look() && seen == all)
            return;
        for (int i = 0; i < 60 && !look(); i++)
            if (!Wheel(depth, 5))
                break;
        EXPECT_EQ(seen, all) << "rows of \"" << popups[depth - 1].Opener << "\" that cannot be scrolled to\n"
                             << ReadFile(LayoutPath());
        for (int i = 0; i < 60; i++) {
            popups = ReadPopups(LayoutPath());
            if (popups.size() < depth || popups[depth - 1].Items.empty() || popups[depth - 1].Items[0].Y >= place.Y)
                break;
            if (!Wheel(depth, 4))
                break;
        }
    }

    // The files under the test's folder but the program's log and layout.
    std::set<std::string> Files()
    {
        std::set<std::string> found;
        for (const auto &entry : fs::recursive_directory_iterator(Folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name.rfind("layout.txt", 0) != 0 && name != "program.log")
                found.insert(fs::relative(entry.path(), Folder).string());
        }
        return found;
    }

    size_t Commands() { return Count(ReadFile(X->LogPath()), "window: message 0111 "); }

    // The window's messages as the diagnostics trace writes them.
    static std::string Message(unsigned message, unsigned wParam)
    {
        char line[64];
        snprintf(line, sizeof line, "window: message %04x %08x ", message, wParam);
        return line;
    }
    static std::string Message(unsigned message)
    {
        char line[64];
        snprintf(line, sizeof line, "window: message %04x ", message);
        return line;
    }
    size_t Logged(const std::string &what, size_t from = 0)
    {
        const std::string log = ReadFile(X->LogPath());
        return from >= log.size() ? 0 : Count(log.substr(from), what);
    }
    size_t LogSize() { return ReadFile(X->LogPath()).size(); }

    // A letter typed, once it has reached the window: every message the
    // program posted before it is in the log by then.
    bool LetterReaches()
    {
        const std::string letter = Message(0x0100, 'X');
        const size_t before = Logged(letter);
        Key(XK_x);
        return xsession::WaitUntil([&] { return Logged(letter) > before; });
    }

    // The row of that caption in the depth-th popup (from 1).
    std::optional<DrawnItem> RowOf(size_t depth, const std::string &label)
    {
        const std::vector<DrawnPopup> popups = ReadPopups(LayoutPath());
        if (popups.size() < depth)
            return std::nullopt;
        for (const DrawnItem &d : popups[depth - 1].Items)
            if (d.Label == label)
                return d;
        return std::nullopt;
    }

    // The highlighted row of the depth-th popup, "" for none.
    std::string HotRow(size_t depth)
    {
        const std::vector<DrawnPopup> popups = ReadPopups(LayoutPath());
        if (popups.size() >= depth)
            for (const DrawnItem &d : popups[depth - 1].Items)
                if (d.Hot)
                    return d.Label;
        return "";
    }
    static size_t Count(const std::string &text, const std::string &what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    }

    // A fresh start, then Size x1 (1.000) from its menu.
    void StartAtSizeX1()
    {
        StartProgram();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitForSize(512, 478 + MENU_BAR)) << ReadFile(X->LogPath());
        Choose({"Video", "Window Game Size Adjust", "Size x1 (1.000) / 256x239 (256x224)"});
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitForSize(275, 278)) << "not at Size x1";
    }

    void Quit()
    {
        X->CloseWindow();
        int status = 0;
        ASSERT_TRUE(X->WaitForExit(20000, &status)) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(X->LogPath());
    }

    // The capture kept beside the test's other output.
    void Keep(const std::string &name, const std::vector<uint8_t> &rgb, int width, int height)
    {
        EXPECT_TRUE(KeepScreenshot(Folder, name, rgb, width, height));
    }

    typedef int (*FakeMotionFn)(Display *, int, int, int, unsigned long);
    typedef int (*FakeButtonFn)(Display *, unsigned, int, unsigned long);
    typedef int (*FakeKeyFn)(Display *, unsigned, int, unsigned long);
    FakeMotionFn FakeMotion = nullptr;
    FakeButtonFn FakeButton = nullptr;
    FakeKeyFn FakeKey = nullptr;
    testfolder::Folder Dir;
    std::string Folder;
    std::optional<xsession::Session> X;
};

// A window size and a screen filter chosen with the pointer: the window
// takes the size at once, and after a restart the window has that size and
// the filter is still the marked one.
TEST_F(GuiOnXvfb, MenuChoicesFollowAndSurviveARestart)
{
    StartProgram();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitForSize(512, 478 + MENU_BAR)) << ReadFile(X->LogPath());
    Choose({"Video", "Window Game Size Adjust", "Size x3 (1.000) / 768x717 (768x672)"});
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(WaitForSize(768, 717 + MENU_BAR)) << "the window did not follow the size item";
    Choose({"Video", "Screen Effect", "Scanlines"});
    if (HasFatalFailure())
        return;
    // The choice shows as the marked item the next time the popup opens.
    Choose({"Video", "Screen Effect"});
    std::optional<DrawnItem> filter = WaitForItem("Scanlines", -1, true);
    ASSERT_TRUE(filter);
    EXPECT_TRUE(filter->Checked);
    ASSERT_TRUE(CloseMenus());
    Quit();
    if (HasFatalFailure())
        return;

    StartProgram();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(WaitForSize(768, 717 + MENU_BAR)) << "the size did not survive the restart\n"
                                                  << ReadFile(Folder + "/tamrikov.ini");
    Choose({"Video", "Screen Effect"});
    filter = WaitForItem("Scanlines", -1, true);
    ASSERT_TRUE(filter);
    EXPECT_TRUE(filter->Checked) << "the filter did not survive the restart";
    const std::optional<DrawnItem> other = WaitForItem("HardwareX2");
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->Checked);
    ASSERT_TRUE(CloseMenus());
    Quit();
}

// The bars of both languages with a popup open: pictures that are not blank,
// differ from each other, and the Japanese captions are drawn with the
// Japanese font's full-width glyphs (the missing-glyph mark would be half as
// wide). The language switch of the Option menu swaps the bar at run time.
TEST_F(GuiOnXvfb, JapaneseAndEnglishMenuBars)
{
    StartProgram({{"LANG", "ja_JP.UTF-8"}});
    if (HasFatalFailure())
        return;
    const std::optional<DrawnItem> japaneseFile = WaitForItem("", 0);
    ASSERT_TRUE(japaneseFile) << ReadFile(LayoutPath());
    EXPECT_EQ(japaneseFile->Label, "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab(F)");
    Click(*japaneseFile);
    int width = 0, height = 0, ox = 0, oy = 0;
    const std::vector<uint8_t> japanese = WaitForPopup(&width, &height, &ox, &oy);
    ASSERT_FALSE(japanese.empty());
    Keep("menu_japanese.png", japanese, width, height);
    ASSERT_TRUE(CloseMenus());

    // Option is the fourth item of either bar.
    const std::optional<DrawnItem> option = WaitForItem("", 3);
    ASSERT_TRUE(option);
    Click(*option);
    Choose({"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e UI(U)"});
    if (HasFatalFailure())
        return;
    const std::optional<DrawnItem> englishFile = WaitForItem("File");
    ASSERT_TRUE(englishFile) << "the bar did not follow the language switch\n" << ReadFile(LayoutPath());
    // Four full-width kana against four letters.
    EXPECT_GE(japaneseFile->Width - englishFile->Width, 40)
        << "the Japanese caption is " << japaneseFile->Width << " pixels wide, the English one " << englishFile->Width;
    Click(*englishFile);
    int w2 = 0, h2 = 0, ox2 = 0, oy2 = 0;
    const std::vector<uint8_t> english = WaitForPopup(&w2, &h2, &ox2, &oy2);
    ASSERT_FALSE(english.empty());
    Keep("menu_english.png", english, w2, h2);
    ASSERT_TRUE(CloseMenus());
    ASSERT_EQ(w2, width);
    ASSERT_EQ(h2, height);
    ASSERT_EQ(ox2, ox);
    ASSERT_EQ(oy2, oy);

    // The bar and the open popup under it are drawn (text on the bar's
    // colour: many shades), and the two languages differ in the bar.
    EXPECT_GT(Colours(japanese, width, ox, oy, ox + 256, oy + MENU_BAR), 4u);
    EXPECT_GT(Colours(english, width, ox, oy, ox + 256, oy + MENU_BAR), 4u);
    EXPECT_GT(Colours(japanese, width, ox, oy + MENU_BAR, ox + 256, oy + MENU_BAR + 100), 4u);
    EXPECT_GT(Colours(english, width, ox, oy + MENU_BAR, ox + 256, oy + MENU_BAR + 100), 4u);
    size_t differing = 0;
    for (int y = oy; y < oy + MENU_BAR; y++)
        for (size_t i = 3 * ((size_t)y * width + ox); i < 3 * ((size_t)y * width + ox + 512); i++)
            differing += japanese[i] != english[i];
    EXPECT_GT(differing, 100u);
    Quit();
}

// A message box in a window of its own, found by its caption: its text drawn
// with every letter FreeType draws for it; the main window takes no click
// while it is up; its default button answers Enter, Tab moves to the next
// button, Escape does nothing in a box without Cancel and the letter of a
// button presses it. Each key is pressed once the box it is for is up.
TEST_F(GuiOnXvfb, MessageBoxAnsweredFromTheKeyboard)
{
    const std::string caption = "Tamrikov probe box";
    Start({std::string(TAMRIKOV_BINARY_DIR) + "/tests/frontend/gui_probe", "yesnocancel2", "okcancel", "yesno"},
          {{"TAMRIKOV_NO_MESSAGE_BOXES", ""}, {"TAMRIKOV_DIALOG_LAYOUT", "1"}});
    if (HasFatalFailure())
        return;
    auto answers = [&] {
        std::vector<int> found;
        std::istringstream in(ReadFile(X->LogPath()));
        std::string word;
        int value;
        while (in >> word)
            if (word == "answer" && in >> value)
                found.push_back(value);
        return found;
    };
    // The n-th box (from 1) as the program reported it, once it is up in
    // its window.
    auto waitForBox = [&](int n, Window *window) {
        dialogreport::Report said;
        const bool up = xsession::WaitUntil([&] {
            const std::string log = ReadFile(X->LogPath());
            size_t at = std::string::npos;
            for (int i = 0; i < n; i++)
                if ((at = log.find("box " + caption + "\n", at == std::string::npos ? 0 : at + 1)) == std::string::npos)
                    return false;
            said = dialogreport::Read(log, at);
            return said.Complete && (*window = xsession::FindWindowTitled(X->XDisplay, caption)) != 0;
        });
        EXPECT_TRUE(up) << "box " << n << " is not up\n" << ReadFile(X->LogPath());
        EXPECT_NE(*window, X->Current());
        return said;
    };
    auto waitForAnswers = [&](size_t n) {
        return xsession::WaitUntil([&] { return answers().size() >= n; });
    };
    Window box = 0;
    const dialogreport::Report said = waitForBox(1, &box);
    ASSERT_NE(box, 0u);
    std::vector<uint8_t> shot;
    int width = 0, height = 0;
    std::string missing;
    xsession::WaitUntil([&] {
        shot = xsession::CaptureWindow(X->XDisplay, box, &width, &height);
        missing = dialogreport::MissingLetters(said, "Write the changes to the cartridge's save file?", shot, width,
                                               height);
        return missing.empty();
    });
    ASSERT_FALSE(shot.empty());
    Keep("message_box.png", shot, width, height);
    EXPECT_EQ(missing, "");
    // Text and buttons.
    EXPECT_GT(Colours(shot, width, 0, 0, width, height), 4u);

    // A click on the main window's bar opens nothing while the box is up.
    const std::optional<DrawnItem> file = WaitForItem("", 0);
    ASSERT_TRUE(file) << ReadFile(LayoutPath());
    Click(*file);
    Key(XK_Return);  // the default, the second button
    ASSERT_TRUE(waitForAnswers(1)) << ReadFile(X->LogPath());
    for (const DrawnItem &d : ReadLayout(LayoutPath()))
        EXPECT_LT(d.Y, MENU_BAR) << "the bar opened under the box: " << d.Label;
    waitForBox(2, &box);
    Key(XK_Tab);
    Key(XK_Return);
    ASSERT_TRUE(waitForAnswers(2)) << ReadFile(X->LogPath());
    waitForBox(3, &box);
    Key(XK_Escape);
    Key(XK_y);
    ASSERT_TRUE(waitForAnswers(3)) << ReadFile(X->LogPath());
    EXPECT_EQ(answers(), (std::vector<int>{7, 2, 6}));
    int status = 0;
    ASSERT_TRUE(X->WaitForExit(20000, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}


// A file the loader refuses, opened through the open dialog: the game goes
// on, the message names the file, and Recent Games lists only the game.
// Then a two-slot start without the adapter's BIOS: the running game goes
// on too, its title as it was, the reason said over it and no box.
TEST_F(GuiOnXvfb, ARefusedFileAndAFailedTwoSlotStartAreSaid)
{
    std::ofstream(Folder + "/notes.txt") << "not a cartridge\n";
    StartProgram({{"TAMRIKOV_DIALOG_LAYOUT", "1"}}, std::string(TAMRIKOV_CART_DIR) + "/demo.sfc");
    if (HasFatalFailure())
        return;
    Choose({"File", "Open ROM"});
    if (HasFatalFailure())
        return;
    ASSERT_NE(xsession::WaitForWindowTitled(X->XDisplay, "Open ROM"), 0u) << ReadFile(X->LogPath());
    KeyWith(XK_Control_L, XK_a);
    Key(XK_BackSpace);
    Type("notes.txt");
    Key(XK_Return);
    EXPECT_NE(X->WaitForLog("\"notes.txt\" not loaded: not a cartridge image"), std::string::npos)
        << ReadFile(X->LogPath());
    ASSERT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, "Open ROM"));
    Focus();
    Choose({"File", "Recent Games"});
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(WaitForItem("1. demo.sfc")) << ReadFile(LayoutPath());
    for (const DrawnItem &d : ReadLayout(LayoutPath()))
        EXPECT_EQ(d.Label.find("notes.txt"), std::string::npos) << "a refused file is a recent game: " << d.Label;
    ClickIn(X->Current(), 480, 400);  // outside the menus: they close
    ASSERT_TRUE(WaitForBarAlone()) << ReadFile(LayoutPath());

    Choose({"File", "Sufami Turbo Open Multi ROM"});
    if (HasFatalFailure())
        return;
    dialogreport::Report said;
    Window multi = 0;
    const size_t at = WaitForReport("dialog 130 MultiCart Window", "MultiCart Window", &said,
                                    &multi);
    ASSERT_NE(multi, 0u) << ReadFile(X->LogPath());
    ClickControl(multi, said, 1206);  // slot A's choice
    ASSERT_NE(xsession::WaitForWindowTitled(X->XDisplay, "Open ROM (Slot A)"), 0u) << ReadFile(X->LogPath());
    KeyWith(XK_Control_L, XK_a);
    Key(XK_BackSpace);
    Type("demo.sfc");
    Key(XK_Return);
    ASSERT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, "Open ROM (Slot A)"));
    const std::string title = xsession::WindowTitle(X->XDisplay, X->Current());
    ClickControl(multi, said, 1204);  // Game Start, slot B empty
    const size_t reason = X->WaitForLog("Two-slot adapter BIOS", at);
    EXPECT_NE(reason, std::string::npos) << ReadFile(X->LogPath());
    EXPECT_EQ(ReadFile(X->LogPath()).find("TamrikW: Two-slot adapter BIOS", at), std::string::npos)
        << "a box said it over the running game";
    EXPECT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, "MultiCart Window"));
    EXPECT_EQ(xsession::WindowTitle(X->XDisplay, X->Current()), title);
    // The game's picture, not a black one, under the bar.
    const xsession::Shot shot = X->CaptureWhen([&](const std::vector<uint8_t> &rgb, int width, int height) {
        return Colours(rgb, width, 0, MENU_BAR, width, height) > 2 ? std::string() : std::string("no picture");
    });
    EXPECT_EQ(shot.Why, "");
    Quit();
}

// With message boxes on, the uncompressed-AVI question after the Save As
// dialog is the program's own box, in a window of its own, and the main
// window under it shows the game, not the dialog just closed (kept as
// avi_question.png); OK starts the recording.
TEST_F(GuiOnXvfb, TheAviQuestionIsTheProgramsOwnBoxOverTheGame)
{
    StartProgram({{"TAMRIKOV_NO_MESSAGE_BOXES", ""}, {"TAMRIKOV_DIALOG_LAYOUT", "1"}},
                 std::string(TAMRIKOV_CART_DIR) + "/demo.sfc");
    if (HasFatalFailure())
        return;
    // The game's colours once its picture and its load message are up (a
    // busy machine may keep the message on until the box shows): gathered
    // until a few captures in a row bring no new one.
    ASSERT_NE(X->WaitForLog("[sum ok]"), std::string::npos) << ReadFile(X->LogPath());
    std::set<uint32_t> game;
    int unchanged = 0;
    xsession::WaitUntil([&] {
        int width = 0, height = 0;
        const std::vector<uint8_t> rgb = X->Capture(&width, &height);
        const size_t before = game.size();
        for (size_t i = 3 * (size_t)width * MENU_BAR; i + 2 < rgb.size(); i += 3)
            game.insert((uint32_t)rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
        unchanged = game.size() == before ? unchanged + 1 : 0;
        return game.size() >= 3 && unchanged >= 5;
    });
    ASSERT_GE(game.size(), 3u) << "the demo's picture is not up";
    // The child popup has an item of the same caption as its opener.
    ChooseThrough({"File", "AVI Record", "AVI Record", "AVI Record Start"});
    if (HasFatalFailure())
        return;
    ASSERT_NE(xsession::WaitForWindowTitled(X->XDisplay, "Save As"), 0u) << ReadFile(X->LogPath());
    Type("clip");
    Key(XK_Return);
    dialogreport::Report said;
    Window box = 0;
    WaitForReport("box Video Compression", "Video Compression", &said, &box);
    ASSERT_NE(box, 0u) << "the question is not the program's own box\n" << ReadFile(X->LogPath());
    EXPECT_NE(box, X->Current());
    // The main window's picture, but where the box stands over it, is the
    // game's.
    int bx = 0, by = 0;
    Window child;
    XTranslateCoordinates(X->XDisplay, box, X->Current(), 0, 0, &bx, &by, &child);
    XWindowAttributes boxSize{};
    XGetWindowAttributes(X->XDisplay, box, &boxSize);
    std::string why;
    const xsession::Shot shot = X->CaptureWhen([&](const std::vector<uint8_t> &rgb, int width, int height) {
        size_t other = 0, seen = 0;
        for (int y = MENU_BAR; y < height; y++)
            for (int x = 0; x < width; x++) {
                if (x >= bx && x < bx + boxSize.width && y >= by && y < by + boxSize.height)
                    continue;
                const uint8_t *p = &rgb[3 * ((size_t)y * width + x)];
                seen++;
                other += game.count((uint32_t)p[0] << 16 | p[1] << 8 | p[2]) == 0;
            }
        return seen && other * 100 <= seen ? std::string()
                                           : std::to_string(other) + " of " + std::to_string(seen) +
                                                 " pixels are not the game's";
    });
    Keep("avi_question.png", shot.Rgb, shot.Width, shot.Height);
    EXPECT_EQ(shot.Why, "");
    Key(XK_Return);
    EXPECT_TRUE(xsession::WaitUntil([&] {
        for (const auto &entry : fs::recursive_directory_iterator(Folder))
            if (entry.path().filename() == "clip.avi" && fs::file_size(entry.path()) > 0)
                return true;
        return false;
    })) << "OK did not start the recording\n" << ReadFile(X->LogPath());
    Quit();
}

// A save that fails at exit, after the main window has gone, is said in the
// program's own box, standing alone (kept as exit_box.png); Enter answers
// it and the program ends, the read-only battery file as it was.
TEST_F(GuiOnXvfb, ASaveThatFailsAtExitIsSaidInABox)
{
    const std::string saves = Folder + "/vududure", srm = saves + "/zero_title.srm";
    fs::create_directory(saves);
    const std::string kept(2048, '\x5A');
    {
        std::ofstream out(srm, std::ios::binary);
        out << kept;
    }
    fs::permissions(srm, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    StartProgram({{"TAMRIKOV_NO_MESSAGE_BOXES", ""}, {"TAMRIKOV_DIALOG_LAYOUT", "1"}},
                 std::string(TAMRIKOV_CART_DIR) + "/zero_title.sfc");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitForItem("File")) << ReadFile(X->LogPath());
    X->CloseWindow();
    dialogreport::Report said;
    Window box = 0;
    WaitForReport("box TamrikW", "TamrikW", &said, &box);
    ASSERT_NE(box, 0u) << "no box says the save failed\n" << ReadFile(X->LogPath());
    bool named = false;
    for (const auto &text : said.Texts)
        named |= text.first.find(srm) != std::string::npos && text.first.find("Permission denied") != std::string::npos;
    EXPECT_TRUE(named) << ReadFile(X->LogPath());
    int width = 0, height = 0;
    const std::vector<uint8_t> rgb = xsession::CaptureWindow(X->XDisplay, box, &width, &height);
    Keep("exit_box.png", rgb, width, height);
    Key(XK_Return);
    int status = 0;
    ASSERT_TRUE(X->WaitForExit(20000, &status)) << "Enter did not answer the box";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(X->LogPath());
    EXPECT_EQ(ReadFile(srm), kept);
}

// Our own demo cartridge: its load line over the picture says the sum is
// right and the size is the header's, with no "Check Sum NG" (the database
// window's text is checked by the front end's tests).
TEST_F(GuiOnXvfb, TheDemoCartridgeLoadsAsSound)
{
    StartProgram({}, std::string(TAMRIKOV_CART_DIR) + "/demo.sfc");
    if (HasFatalFailure())
        return;
    EXPECT_NE(X->WaitForLog("[sum ok] LoROM, 1Mbits"), std::string::npos) << ReadFile(X->LogPath());
    EXPECT_EQ(ReadFile(X->LogPath()).find("Check Sum NG"), std::string::npos) << ReadFile(X->LogPath());
    Quit();
}

// The keyboard's ways into the bar: Alt with a popup's letter opens it, F10
// highlights the bar where the arrows move and Down opens, Escape closes,
// and the game hears its keys again; in a popup a letter, the arrows and
// Enter choose.
TEST_F(GuiOnXvfb, KeyboardOpensTheBar)
{
    StartProgram({}, std::string(TAMRIKOV_CART_DIR) + "/pad_start.sfc");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitForSize(512, 478 + MENU_BAR)) << ReadFile(X->LogPath());
    ASSERT_TRUE(WaitForItem("Video"));
    auto altKey = [&](KeySym key) { KeyWith(XK_Alt_L, key); };
    // The pointer away from the window: no item is under it.
    FakeMotion(X->XDisplay, -1, 0, 0, 0);
    XSync(X->XDisplay, False);
    altKey(XK_v);
    EXPECT_TRUE(WaitForItem("Window Game Size Adjust")) << "Alt+V did not open Video\n" << ReadFile(LayoutPath());
    EXPECT_TRUE(CloseMenus()) << "Escape did not close the menus";

    Key(XK_F10);
    Key(XK_Right);
    Key(XK_Right);
    Key(XK_Left);
    Key(XK_Down);
    EXPECT_TRUE(WaitForItem("Window Game Size Adjust")) << "F10, the arrows and Down did not open Video\n"
                                                        << ReadFile(LayoutPath());
    EXPECT_TRUE(CloseMenus());

    // The cartridge lights the screen while Start (Enter) is held.
    auto centreBright = [&] {
        int width = 0, height = 0;
        const std::vector<uint8_t> shot = X->Capture(&width, &height);
        if (shot.empty())
            return false;
        const uint8_t *p = &shot[3 * ((size_t)(height / 2) * width + width / 2)];
        return p[0] > 0xC0 && p[1] > 0xC0 && p[2] > 0xC0;
    };
    const unsigned enter = XKeysymToKeycode(X->XDisplay, XK_Return);
    FakeKey(X->XDisplay, enter, True, 0);
    XSync(X->XDisplay, False);
    const bool lit = xsession::WaitUntil(centreBright, xsession::PATIENCE, std::chrono::milliseconds(100));
    FakeKey(X->XDisplay, enter, False, 0);
    XSync(X->XDisplay, False);
    EXPECT_TRUE(lit) << "the game did not hear Enter after the menus";

    // In the popups: a letter opens its item's popup with its first item
    // highlighted, the arrows move, Enter chooses; the window follows the
    // size item.
    altKey(XK_v);
    ASSERT_TRUE(WaitForItem("Window Game Size Adjust"));
    Key(XK_w);
    ASSERT_TRUE(WaitForItem("Size x3 (1.000) / 768x717 (768x672)")) << ReadFile(LayoutPath());
    Key(XK_Down);
    Key(XK_Return);
    EXPECT_TRUE(WaitForSize(768, 717 + MENU_BAR)) << "Enter did not choose Size x3\n" << ReadFile(LayoutPath());
    EXPECT_TRUE(WaitForItem("Video"));
    Quit();
}

// In full screen the bar is hidden; back in the window (Alt+Enter) it returns
// above the client area. (Without a window manager the X window keeps its
// size, so only the bar is checked.)
TEST_F(GuiOnXvfb, FullScreenHidesTheBar)
{
    StartProgram();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitForSize(512, 478 + MENU_BAR)) << ReadFile(X->LogPath());
    Choose({"Video", "Full-screen"});
    if (HasFatalFailure())
        return;
    xsession::WaitUntil([&] { return ReadLayout(LayoutPath()).empty(); });
    EXPECT_TRUE(ReadLayout(LayoutPath()).empty()) << "the bar is still drawn\n" << ReadFile(LayoutPath());
    const unsigned alt = XKeysymToKeycode(X->XDisplay, XK_Alt_L);
    FakeKey(X->XDisplay, alt, True, 0);
    Key(XK_Return);
    FakeKey(X->XDisplay, alt, False, 0);
    XSync(X->XDisplay, False);
    EXPECT_TRUE(WaitForSize(512, 478 + MENU_BAR)) << "not back in the window";
    EXPECT_TRUE(WaitForItem("Video")) << "the bar did not come back";
    Quit();
}


// Every item that opens a popup, in every menu of the default window: the
// pointer rests on it until its popup is drawn, the popup lies on the screen
// and off the item's row, and a click on the item runs nothing (no command
// reaches the window, no file is written); nor does a move and click in one
// step on a first-level item. A click on an item of a child popup runs it.
TEST_F(GuiOnXvfb, ChildMenusLeaveTheRowThatOpensThemFree)
{
    StartProgram();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitForSize(512, 478 + MENU_BAR)) << ReadFile(X->LogPath());
    ASSERT_TRUE(WaitForItem("Video"));
    const std::set<std::string> files = Files();
    int left = 0, top = 0, right = 0, bottom = 0;
    ScreenInWindow(&left, &top, &right, &bottom);
    size_t children = 0;
    for (const char *title : {"File", "Video", "Sound", "Option"}) {
        ASSERT_TRUE(OpenTop(title)) << title << "\n" << ReadFile(LayoutPath());
        Walk(1, true, [&](const DrawnItem &row, const DrawnPopup &child, size_t) {
            children++;
            EXPECT_TRUE(Inside(child.Place, left, top, right, bottom)) << "\"" << row.Label << "\" opens past the screen";
            EXPECT_FALSE(Overlap(child.Place, row))
                << "the popup of \"" << row.Label << "\" at " << child.Place.X << "," << child.Place.Y << " "
                << child.Place.Width << "x" << child.Place.Height << " covers its row at " << row.X << "," << row.Y
                << " " << row.Width << "x" << row.Height;
        });
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(CloseMenus());
        EXPECT_EQ(Commands(), 0u) << "a click on an item that opens a popup ran a command, in " << title;
        EXPECT_EQ(Files(), files) << "a click on an item that opens a popup wrote a file, in " << title;
    }
    EXPECT_GE(children, 20u);

    // Moved to and clicked in one step.
    for (const char *top : {"File", "Video", "Sound", "Option"}) {
        ASSERT_TRUE(OpenTop(top));
        const std::vector<DrawnItem> items = ReadPopups(LayoutPath()).at(0).Items;
        for (const DrawnItem &row : items) {
            if (!row.Opens || !row.Enabled)
                continue;
            const DrawnItem free = Reach(row, 1);
            ASSERT_NE(free.Width, 0) << "\"" << row.Label << "\" cannot be reached";
            int ox, oy;
            WindowOrigin(&ox, &oy);
            FakeMotion(X->XDisplay, -1, ox + free.X + free.Width / 2, oy + free.Y + free.Height / 2, 0);
            FakeButton(X->XDisplay, 1, True, 0);
            XSync(X->XDisplay, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            FakeButton(X->XDisplay, 1, False, 0);
            XSync(X->XDisplay, False);
            EXPECT_EQ(WaitForPopups(2, row.Label).size(), 2u) << "\"" << row.Label << "\" did not open";
        }
        ASSERT_TRUE(CloseMenus());
        EXPECT_EQ(Commands(), 0u) << "a click in one step ran a command, in " << top;
        EXPECT_EQ(Files(), files) << "a click in one step wrote a file, in " << top;
    }

    // A child's item does run: the first slot's snapshot is written.
    Choose({"File", "Save Game Position", "Slot #1  Empty"});
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(xsession::WaitUntil([&] { return fs::exists(Folder + "/vududure/HelloWorld.000"); }))
        << "Slot #1 saved nothing\n" << ReadFile(X->LogPath());
    EXPECT_EQ(Commands(), 1u);
    Quit();
}

// At the smallest window (Size x1) every row of every menu lies on the
// screen, in its popup, or comes inside when the popup is scrolled.
TEST_F(GuiOnXvfb, EveryRowCanBeSeenAtSizeX1)
{
    StartAtSizeX1();
    if (HasFatalFailure())
        return;
    int left = 0, top = 0, right = 0, bottom = 0;
    ScreenInWindow(&left, &top, &right, &bottom);
    for (const char *title : {"File", "Video", "Sound", "Option"}) {
        ASSERT_TRUE(OpenTop(title)) << title << "\n" << ReadFile(LayoutPath());
        const DrawnPopup first = ReadPopups(LayoutPath()).at(0);
        EXPECT_TRUE(Inside(first.Place, left, MENU_BAR, right, bottom)) << title << " opens past the screen";
        CheckEveryRowSeen(1);
        Walk(1, false, [&](const DrawnItem &row, const DrawnPopup &child, size_t depth) {
            EXPECT_TRUE(Inside(child.Place, left, top, right, bottom)) << "\"" << row.Label << "\" opens past the screen";
            EXPECT_FALSE(Overlap(child.Place, row)) << "the popup of \"" << row.Label << "\" covers its row";
            CheckEveryRowSeen(depth);
        });
        if (HasFatalFailure())
            return;
    }
    ASSERT_TRUE(CloseMenus());
    Quit();
}

// Alt+F4 ends the program as the close button does: the exit runs in full
// and the battery save of a cartridge with save RAM is written.
TEST_F(GuiOnXvfb, AltF4ClosesTheWindow)
{
    StartProgram({}, std::string(TAMRIKOV_CART_DIR) + "/zero_title.sfc");
    if (HasFatalFailure())
        return;
    ASSERT_NE(X->WaitForLog("CRC32:"), std::string::npos) << ReadFile(X->LogPath());
    KeyWith(XK_Alt_L, XK_F4);
    int status = 0;
    ASSERT_TRUE(X->WaitForExit(20000, &status)) << "Alt+F4 did not end the program\n" << ReadFile(X->LogPath());
    const std::string log = ReadFile(X->LogPath());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    EXPECT_NE(log.find("exit: save battery RAM"), std::string::npos) << log;
    EXPECT_NE(log.find("exit: shut down the core"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(Folder + "/vududure/zero_title.srm")) << log;
}

// A close request (SIGTERM, as a system's shutdown sends it, or the main
// window's close button) while modal windows are up: the open dialog, the
// settings sheet, a box over the open dialog. Each ends as Cancel and the
// program closes at once, its exit writing the game's battery RAM.
TEST_F(GuiOnXvfb, ACloseRequestEndsTheModalWindowsAndTheProgram)
{
    const std::string srm = Folder + "/vududure/zero_title.srm";
    auto openDialog = [&] {
        KeyWith(XK_Control_L, XK_o);
        return xsession::WaitForWindowTitled(X->XDisplay, "Open ROM") != 0;
    };
    auto sheet = [&] {
        KeyWith(XK_Control_L, XK_c);
        return xsession::WaitForWindowTitled(X->XDisplay, "Configuration Settings") != 0;
    };
    // A name that is no file: the dialog's box says so over it.
    auto boxOverDialog = [&] {
        if (!openDialog())
            return false;
        KeyWith(XK_Control_L, XK_a);
        Key(XK_BackSpace);
        Type("nothere.sfc");
        Key(XK_Return);
        dialogreport::Report said;
        Window box = 0;
        WaitForReport("box Open ROM", "Open ROM", &said, &box);
        return box != 0;
    };
    struct Case {
        const char *Name;
        std::function<bool()> Open;
        bool Signal;  // SIGTERM, else the main window's close button
    };
    const Case cases[] = {
        {"the open dialog", openDialog, true},
        {"the settings sheet", sheet, true},
        {"a box over the open dialog", boxOverDialog, true},
        {"the settings sheet, the main window closed", sheet, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove(srm);
        StartProgram({{"TAMRIKOV_NO_MESSAGE_BOXES", ""}, {"TAMRIKOV_DIALOG_LAYOUT", "1"}},
                     std::string(TAMRIKOV_CART_DIR) + "/zero_title.sfc");
        if (HasFatalFailure())
            return;
        ASSERT_NE(X->WaitForLog("CRC32:"), std::string::npos) << ReadFile(X->LogPath());
        ASSERT_TRUE(c.Open()) << "not up\n" << ReadFile(X->LogPath());
        if (c.Signal)
            kill(X->Program, SIGTERM);
        else
            xsession::CloseWindow(X->XDisplay, X->Main);
        int status = 0;
        ASSERT_TRUE(X->WaitForExit(20000, &status)) << "the program did not end\n" << ReadFile(X->LogPath());
        const std::string log = ReadFile(X->LogPath());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        EXPECT_NE(log.find("exit: save battery RAM"), std::string::npos) << log;
        EXPECT_TRUE(fs::exists(srm)) << log;
    }
}

// A close request while the menus are open (the close button, a
// termination request, Alt+F4) ends the menus first, then the program as
// always: the exit runs in full and the battery save is written.
TEST_F(GuiOnXvfb, ACloseRequestEndsTheMenusFirst)
{
    enum Request { CLOSE_BUTTON, TERMINATION, ALT_F4 };
    for (const Request request : {CLOSE_BUTTON, TERMINATION, ALT_F4}) {
        SCOPED_TRACE(request);
        StartProgram({}, std::string(TAMRIKOV_CART_DIR) + "/zero_title.sfc");
        if (HasFatalFailure())
            return;
        ASSERT_NE(X->WaitForLog("CRC32:"), std::string::npos) << ReadFile(X->LogPath());
        ASSERT_TRUE(OpenTop("File"));
        const std::optional<DrawnItem> row = RowOf(1, "Save Game Position");
        ASSERT_TRUE(row);
        PointAt(*row);
        ASSERT_EQ(WaitForPopups(2, "Save Game Position").size(), 2u);
        if (request == CLOSE_BUTTON)
            X->CloseWindow();
        else if (request == TERMINATION)
            kill(X->Program, SIGTERM);
        else
            KeyWith(XK_Alt_L, XK_F4);
        int status = 0;
        ASSERT_TRUE(X->WaitForExit(20000, &status)) << "the program did not end\n" << ReadFile(X->LogPath());
        const std::string log = ReadFile(X->LogPath());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        const size_t ended = log.find(Message(0x0212)), saved = log.find("exit: save battery RAM");
        EXPECT_NE(ended, std::string::npos) << log;
        EXPECT_NE(saved, std::string::npos) << log;
        EXPECT_LT(ended, saved) << "the menus did not end before the exit";
        EXPECT_TRUE(fs::exists(Folder + "/vududure/zero_title.srm")) << log;
        fs::remove(Folder + "/vududure/zero_title.srm");
    }
}

// With no popup or window of the interface open it takes no letter: from the
// start (the pointer on the bar), and after each way the menus and a dialog
// close (Escape, a click outside, a command, OK) the next letter reaches the
// window and the interface never wants the keyboard.
TEST_F(GuiOnXvfb, TheNextLetterReachesTheGame)
{
    // Letters typed from before the window shows until well after its first
    // frames, on a connection of their own; the pointer where the window's
    // bar comes (the middle of the screen), so the keyboard follows it there.
    const int screenWidth = DisplayWidth(X->XDisplay, DefaultScreen(X->XDisplay));
    const int screenHeight = DisplayHeight(X->XDisplay, DefaultScreen(X->XDisplay));
    FakeMotion(X->XDisplay, -1, screenWidth / 2 - 236, screenHeight / 2 - 239, 0);
    XSync(X->XDisplay, False);
    std::atomic<bool> typing{true};
    std::thread typist([&] {
        Display *own = XOpenDisplay(X->DisplayName.c_str());
        if (!own)
            return;
        const unsigned x = XKeysymToKeycode(own, XK_x);
        for (int i = 0; i < 400 && typing; i++) {
            FakeKey(own, x, True, 0);
            FakeKey(own, x, False, 0);
            XSync(own, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XCloseDisplay(own);
    });
    StartProgram({{"TAMRIKOV_DIALOG_LAYOUT", "1"}}, std::string(TAMRIKOV_CART_DIR) + "/pad_start.sfc");
    const std::string LETTER = "window: message 0100 00000058 ";
    auto letters = [&] { return Count(ReadFile(X->LogPath()), LETTER); };
    if (!HasFatalFailure()) {
        EXPECT_TRUE(xsession::WaitUntil([&] { return letters() >= 20; })) << ReadFile(X->LogPath());
    }
    typing = false;
    typist.join();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(ReadFile(X->LogPath()).find("wants the keyboard"), std::string::npos) << "at the start";
    auto letterReaches = [&](const char *after) {
        const size_t before = letters(), logged = ReadFile(X->LogPath()).size();
        Key(XK_x);
        EXPECT_TRUE(xsession::WaitUntil([&] { return letters() > before; })) << "no letter after " << after;
        EXPECT_EQ(ReadFile(X->LogPath()).find("wants the keyboard", logged), std::string::npos) << after;
    };
    ASSERT_TRUE(WaitForItem("Video"));

    // Escape.
    ASSERT_TRUE(OpenTop("Video"));
    ASSERT_TRUE(CloseMenus());
    letterReaches("Escape");
    // A click outside.
    ASSERT_TRUE(OpenTop("File"));
    int width = 0, height = 0;
    WindowSize(&width, &height);
    Click(DrawnItem{width / 2, height - 40, 4, 4, false, false, false, ""});
    ASSERT_TRUE(WaitForBarAlone());
    letterReaches("a click outside");
    // A command.
    Choose({"Video", "Show FPS"});
    ASSERT_TRUE(WaitForBarAlone());
    ASSERT_TRUE(xsession::WaitUntil([&] { return Commands() == 1; }));
    letterReaches("a command");
    // A dialog's OK.
    const std::string log = ReadFile(X->LogPath());
    Choose({"Option", "Configuration Settings"});
    dialogreport::Report said;
    Window sheet = 0;
    ASSERT_TRUE(xsession::WaitUntil([&] {
        const std::string now = ReadFile(X->LogPath());
        const size_t at = now.find("dialog ", log.size());
        if (at == std::string::npos)
            return false;
        said = dialogreport::Read(now, at);
        return said.Complete && said.Controls.count(IDOK_CONTROL) &&
               (sheet = xsession::FindWindowTitled(X->XDisplay, "Configuration Settings")) != 0;
    })) << ReadFile(X->LogPath());
    const dialogreport::Place ok = said.Controls.at(IDOK_CONTROL);
    ClickIn(sheet, ok.X + ok.Width / 2, ok.Y + ok.Height / 2);
    ASSERT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, "Configuration Settings")) << "OK left the sheet";
    FakeMotion(X->XDisplay, -1, 0, 0, 0);
    XSync(X->XDisplay, False);
    letterReaches("OK");
    Quit();
}

// A player's move down a menu: the pointer from one row to another in ten
// steps, each once the program has highlighted the row under it, and a
// click once it has seen the last. The rows it passes open nothing and the
// click runs the row it lands on: Mode7 Interpolate (the window keeps its
// size), or on the CPU core's row, which opens a child, nothing.
TEST_F(GuiOnXvfb, AGlideDownAMenuRunsOnlyTheRowClicked)
{
    struct Glide {
        const char *Title, *From, *To;
        unsigned Command;  // 0: none
    };
    constexpr Glide GLIDES[] = {
        {"Video", "Full-screen", "Mode7 Interpolate", 40400},
        {"Option", "Configuration Settings", "Cpu core used is selected.", 0},
    };
    StartProgram();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitForSize(512, 478 + MENU_BAR)) << ReadFile(X->LogPath());
    for (const Glide &g : GLIDES) {
        SCOPED_TRACE(g.Title);
        ASSERT_TRUE(OpenTop(g.Title)) << ReadFile(LayoutPath());
        const std::optional<DrawnItem> from = RowOf(1, g.From), to = RowOf(1, g.To);
        ASSERT_TRUE(from && to) << ReadFile(LayoutPath());
        const size_t logged = LogSize();
        int ox, oy;
        WindowOrigin(&ox, &oy);
        const int x = ox + from->X + from->Width / 3;
        const int y0 = oy + from->Y + from->Height / 2, y1 = oy + to->Y + to->Height / 2;
        const std::vector<DrawnPopup> popups = ReadPopups(LayoutPath());
        ASSERT_FALSE(popups.empty());
        for (int step = 0; step <= 10; step++) {
            const int y = y0 + (y1 - y0) * step / 10;
            FakeMotion(X->XDisplay, -1, x, y, 0);
            XSync(X->XDisplay, False);
            // The row under the pointer (none over a separator) is the
            // program's sign that it has seen the move.
            for (const DrawnItem &d : popups[0].Items) {
                if (d.Enabled && y - oy >= d.Y && y - oy < d.Y + d.Height) {
                    ASSERT_TRUE(xsession::WaitUntil([&] { return HotRow(1) == d.Label; }))
                        << "step " << step << " did not reach " << d.Label << "\n" << ReadFile(LayoutPath());
                }
            }
        }
        const size_t pressed = LogSize();
        FakeButton(X->XDisplay, 1, True, 0);
        XSync(X->XDisplay, False);
        ASSERT_NE(X->WaitForLog("button 1 down", pressed), std::string::npos) << ReadFile(X->LogPath());
        FakeButton(X->XDisplay, 1, False, 0);
        XSync(X->XDisplay, False);
        if (g.Command) {
            EXPECT_TRUE(xsession::WaitUntil([&] { return Logged(Message(0x0111, g.Command), logged) == 1; }))
                << ReadFile(X->LogPath()).substr(logged);
            ASSERT_TRUE(WaitForBarAlone());
        } else {
            EXPECT_EQ(WaitForPopups(2, g.To).size(), 2u) << "the click did not open the row's child";
            ASSERT_TRUE(CloseMenus());
        }
        ASSERT_NE(X->WaitForLog(Message(0x0212), logged), std::string::npos) << "the menus did not end";
        ASSERT_TRUE(LetterReaches());
        EXPECT_EQ(Logged(Message(0x0111), logged), g.Command ? 1u : 0u) << ReadFile(X->LogPath()).substr(logged);
        int width = 0, height = 0;
        WindowSize(&width, &height);
        EXPECT_EQ(width, 512);
        EXPECT_EQ(height, 478 + MENU_BAR);
    }
    Quit();
}

// With the window at a stated place (from a fresh start, the place in its
// settings) at Size x1, every popup of every depth,
// opened with Right, stands beside its parent and over neither its parent
// nor the bar, as wide as its captions and shortcut texts need; children
// pass the window's edge, as the system's menus do.
TEST_F(GuiOnXvfb, PopupsStandBesideTheirParentsAtSizeX1)
{
    StartAtSizeX1();
    if (HasFatalFailure())
        return;
    Quit();
    if (HasFatalFailure())
        return;
    // The window's place moved in its settings to a place of the test's own.
    const std::string ini = ReadFile(Folder + "/tamrikov.ini");
    std::map<std::string, long> rect;
    for (const char *key : {"WindowRectLeft", "WindowRectRight", "WindowRectTop", "WindowRectBottom"}) {
        const size_t at = ini.find(std::string("\n") + key + "=");
        ASSERT_NE(at, std::string::npos) << key << "\n" << ini;
        rect[key] = std::stol(ini.substr(at + strlen(key) + 2));
    }
    const std::map<std::string, long> placed = {
        {"WindowRectLeft", 240}, {"WindowRectRight", 240 + rect["WindowRectRight"] - rect["WindowRectLeft"]},
        {"WindowRectTop", 100}, {"WindowRectBottom", 100 + rect["WindowRectBottom"] - rect["WindowRectTop"]}};
    std::string moved = ini;
    for (const auto &[key, value] : placed) {
        const size_t at = moved.find("\n" + key + "=") + 1, end = moved.find('\n', at);
        moved.replace(at, end - at, key + "=" + std::to_string(value));
    }
    std::ofstream(Folder + "/tamrikov.ini", std::ios::binary) << moved;
    StartProgram();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitForSize(275, 278)) << "not at Size x1";
    ASSERT_TRUE(WaitForItem("Video"));
    int ox = 0, oy = 0;
    WindowOrigin(&ox, &oy);
    EXPECT_TRUE(ox >= 240 && ox < 280 && oy > 100 && oy < 150) << "the window is at " << ox << "," << oy;
    int left = 0, top = 0, right = 0, bottom = 0;
    ScreenInWindow(&left, &top, &right, &bottom);
    const DrawnItem bar{0, 0, 275, MENU_BAR, false, false, false, ""};
    size_t children = 0, beyond = 0;
    auto fits = [&](const DrawnPopup &popup) {
        EXPECT_TRUE(Inside(popup.Place, left, top, right, bottom)) << "\"" << popup.Opener << "\" passes the screen";
        EXPECT_FALSE(Overlap(popup.Place, bar)) << "\"" << popup.Opener << "\" stands over the bar";
        for (const DrawnItem &d : popup.Items)
            EXPECT_LT(d.CaptionWidth + d.ShortcutWidth, d.Width) << "\"" << d.Label << "\" is cut";
    };
    // Down to each row that opens a child, Right, the child checked and
    // walked through, Left back.
    std::function<void(size_t)> walk = [&](size_t depth) {
        const std::vector<DrawnPopup> now = ReadPopups(LayoutPath());
        ASSERT_EQ(now.size(), depth) << ReadFile(LayoutPath());
        const DrawnPopup parent = now.back();
        fits(parent);
        for (const DrawnItem &row : parent.Items) {
            if (!row.Opens || !row.Enabled)
                continue;
            for (int i = 0; i < 40 && HotRow(depth) != row.Label; i++) {
                const std::string hot = HotRow(depth);
                Key(XK_Down);
                xsession::WaitUntil([&] { return HotRow(depth) != hot; });
            }
            ASSERT_EQ(HotRow(depth), row.Label) << ReadFile(LayoutPath());
            Key(XK_Right);
            const std::vector<DrawnPopup> popups = WaitForPopups(depth + 1, row.Label);
            ASSERT_EQ(popups.size(), depth + 1) << "Right on \"" << row.Label << "\" opened nothing\n"
                                                << ReadFile(LayoutPath());
            const DrawnPopup &child = popups.back();
            children++;
            beyond += child.Place.X + child.Place.Width > 275 || child.Place.X < 0;
            EXPECT_TRUE(child.Place.X == parent.Place.X + parent.Place.Width ||
                        child.Place.X + child.Place.Width == parent.Place.X)
                << "\"" << row.Label << "\" does not stand beside its parent";
            EXPECT_FALSE(Overlap(child.Place, parent.Place)) << "\"" << row.Label << "\" covers its parent";
            EXPECT_FALSE(child.Items.empty() || !child.Items[0].Hot) << "\"" << row.Label << "\" has no first row highlighted";
            walk(depth + 1);
            if (HasFatalFailure())
                return;
            Key(XK_Left);
            ASSERT_TRUE(xsession::WaitUntil([&] { return ReadPopups(LayoutPath()).size() == depth; }))
                << "Left did not close \"" << row.Label << "\"";
        }
    };
    FakeMotion(X->XDisplay, -1, 0, 0, 0);
    XSync(X->XDisplay, False);
    for (const auto &[title, letter] : {std::pair{"File", XK_f}, {"Video", XK_v}, {"Sound", XK_s}, {"Option", XK_o}}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(CloseMenus());
        KeyWith(XK_Alt_L, letter);
        ASSERT_EQ(WaitForPopups(1, title).size(), 1u) << ReadFile(LayoutPath());
        const DrawnItem place = ReadPopups(LayoutPath()).at(0).Place;
        EXPECT_TRUE(xsession::WaitUntil([&] { return PopupWindowAt(ox + place.X, oy + place.Y, place.Width, place.Height); }))
            << "no window of the popup stands where the trace says";
        walk(1);
        if (HasFatalFailure())
            return;
    }
    ASSERT_TRUE(CloseMenus());
    EXPECT_GE(children, 20u);
    EXPECT_GT(beyond, 0u) << "no child passes the window's edge";
    Quit();
}

// Under a resting pointer Escape closes the innermost popup and the pointer
// opens it not again; once the last popup is closed the title stays
// highlighted, the next Escape ends the menus and only the one after it
// reaches the window (which takes the bar away; one more brings it back).
TEST_F(GuiOnXvfb, EscapeClosesThePopupTheRestingPointerIsOn)
{
    const std::vector<std::vector<std::string>> RESTS = {
        {"File", "Save Game Position"},
        {"File", "Replay Movie", "Replay Movie Setting", "Replay Movie Record Setting"},
    };
    StartProgram();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitForSize(512, 478 + MENU_BAR)) << ReadFile(X->LogPath());
    for (const std::vector<std::string> &rest : RESTS) {
        SCOPED_TRACE(rest.back());
        ASSERT_TRUE(WaitForItem("File"));
        ASSERT_TRUE(OpenTop(rest[0]));
        for (size_t depth = 1; depth < rest.size(); depth++) {
            const std::optional<DrawnItem> row = RowOf(depth, rest[depth]);
            ASSERT_TRUE(row) << ReadFile(LayoutPath());
            PointAt(*row);
            ASSERT_EQ(WaitForPopups(depth + 1, rest[depth]).size(), depth + 1) << ReadFile(LayoutPath());
        }
        const size_t logged = LogSize();
        for (size_t open = rest.size(); open-- > 0;) {
            Key(XK_Escape);
            ASSERT_TRUE(xsession::WaitUntil([&] { return ReadPopups(LayoutPath()).size() == open; }))
                << ReadFile(LayoutPath());
            // A player's pause, longer than the delay a resting pointer
            // would take to open the popup again.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            EXPECT_EQ(ReadPopups(LayoutPath()).size(), open) << "the resting pointer opened a popup again";
        }
        EXPECT_EQ(HotTitle(), rest[0]) << "the title is not highlighted";
        EXPECT_EQ(Logged(Message(0x0212), logged), 0u) << "the menus ended with their last popup";
        Key(XK_Escape);
        EXPECT_NE(X->WaitForLog(Message(0x0212), logged), std::string::npos) << "the next Escape did not end them";
        EXPECT_TRUE(xsession::WaitUntil([&] { return HotTitle().empty(); }));
        ASSERT_TRUE(WaitForBarAlone());
        Key(XK_Escape);
        EXPECT_TRUE(xsession::WaitUntil([&] { return ReadLayoutLines(LayoutPath()).empty(); }))
            << "the Escape after the menus did not reach the window";
        Key(XK_Escape);
        ASSERT_TRUE(WaitForItem("File")) << "the bar did not come back";
        EXPECT_EQ(HotTitle(), "") << "the title is still highlighted";
    }
    Quit();
}

// A child opened by a resting pointer in Option, the pointer off the
// window, the menus closed with two Escapes (the title still highlighted)
// or three (they ended): Alt+V then opens Video alone, its first row
// highlighted.
TEST_F(GuiOnXvfb, AltVOpensVideoAfterTheMenusWereClosed)
{
    StartProgram();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitForSize(512, 478 + MENU_BAR)) << ReadFile(X->LogPath());
    for (const size_t escapes : {2u, 3u}) {
        SCOPED_TRACE(escapes);
        ASSERT_TRUE(OpenTop("Option"));
        const std::optional<DrawnItem> row = RowOf(1, "Background Operation");
        ASSERT_TRUE(row) << ReadFile(LayoutPath());
        PointAt(*row);
        ASSERT_EQ(WaitForPopups(2, "Background Operation").size(), 2u) << ReadFile(LayoutPath());
        FakeMotion(X->XDisplay, -1, 0, 0, 0);
        XSync(X->XDisplay, False);
        for (size_t i = 0; i < escapes; i++) {
            const std::string state = MenuState();
            Key(XK_Escape);
            ASSERT_TRUE(xsession::WaitUntil([&] { return MenuState() != state; })) << state;
        }
        EXPECT_EQ(MenuState(), escapes == 2 ? "Option" : "");
        KeyWith(XK_Alt_L, XK_v);
        EXPECT_TRUE(xsession::WaitUntil([&] { return MenuState() == "Video > Video" && HotRow(1) == "Full-screen"; }))
            << MenuState() << "\n" << ReadFile(LayoutPath());
        ASSERT_TRUE(CloseMenus());
    }
    Quit();
}

// From a fresh start at Size x1 (1.250), x2 and x4 (1.000): Alt+V, W opens
// the size list with its first row highlighted, and Down, Down, Enter runs
// the third (Size x4 (1.000)).
TEST_F(GuiOnXvfb, TheKeysStartOnTheFirstRowAtEverySize)
{
    struct Start {
        const char *Size;
        int Width, Height;
    };
    constexpr Start STARTS[] = {
        {"Size x1 (1.250) / 320x239 (320x224)", 339, 278},
        {"Size x2 (1.000) / 512x478 (512x448)", 512, 498},
        {"Size x4 (1.000) / 1024x956 (1024x896)", 1024, 976},
    };
    for (const Start &start : STARTS) {
        SCOPED_TRACE(start.Size);
        StartProgram();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitForItem("Video"));
        Choose({"Video", "Window Game Size Adjust", start.Size});
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitForSize(start.Width, start.Height)) << ReadFile(X->LogPath());
        Quit();
        if (HasFatalFailure())
            return;
        StartProgram();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitForSize(start.Width, start.Height)) << "a fresh start at another size";
        ASSERT_TRUE(WaitForItem("Video"));
        FakeMotion(X->XDisplay, -1, 0, 0, 0);
        XSync(X->XDisplay, False);
        const size_t logged = LogSize();
        KeyWith(XK_Alt_L, XK_v);
        ASSERT_TRUE(xsession::WaitUntil([&] { return MenuState() == "Video > Video"; })) << ReadFile(LayoutPath());
        Key(XK_w);
        ASSERT_TRUE(xsession::WaitUntil([&] {
            return MenuState() == "Video > Video > Window Game Size Adjust" &&
                   HotRow(2) == "Size x2 (1.000) / 512x478 (512x448)";
        })) << ReadFile(LayoutPath());
        Key(XK_Down);
        Key(XK_Down);
        Key(XK_Return);
        EXPECT_TRUE(xsession::WaitUntil([&] { return Logged(Message(0x0111), logged) > 0; }));
        EXPECT_EQ(Logged(Message(0x0111, 40103), logged), 1u) << ReadFile(X->LogPath()).substr(logged);
        EXPECT_EQ(Logged(Message(0x0111), logged), 1u);
        Quit();
        if (HasFatalFailure())
            return;
    }
}

}  // namespace

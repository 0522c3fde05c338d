// The menu loop's rules without a window: each case reaches a state by a
// short script of events, sends one more and checks the popups, their
// highlights, the bar's highlight, the loop's messages and whether the
// event was taken.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "menu.h"
#include "menuloop.h"
#include "win32.h"

namespace {

// A bar of four titles: popups with separators, a greyed row, rows with
// children, a child with its own child, rows sharing a letter, shortcut
// texts, and a title that is a command.
const char *const kScript = R"(1 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Open\tCtrl+O", 101
        MENUITEM "&Save\tCtrl+S", 102
        MENUITEM SEPARATOR
        POPUP "Save &Position"
        BEGIN
            MENUITEM "Slot &1\tShift+F1", 111
            MENUITEM "Slot &2\tShift+F2", 112
            MENUITEM "Slot &3\tShift+F3", 113
        END
        MENUITEM "&Greyed", 103, GRAYED
        POPUP "Replay &Movie"
        BEGIN
            POPUP "&Setting"
            BEGIN
                MENUITEM "&Record", 131
                MENUITEM "&Play", 132
            END
            MENUITEM "S&top", 121
        END
        MENUITEM "E&xit", 104
    END
    POPUP "&Video"
    BEGIN
        MENUITEM "&Full-screen\tAlt+Enter", 201
        POPUP "&Window Size"
        BEGIN
            MENUITEM "Size x&1", 211
            MENUITEM "Size x&2", 212
            MENUITEM "Size x&3", 213
            MENUITEM "Size x&4", 214
            MENUITEM "Size x&5", 215
            MENUITEM "Size x&6", 216
            MENUITEM "Size x&7", 217
            MENUITEM "Size x&8", 218
            MENUITEM "Size x&9", 219
            MENUITEM "Size x1&0", 220
        END
        MENUITEM SEPARATOR
        MENUITEM "&Mode7 Interpolate", 203
        POPUP "&Display Setting"
        BEGIN
            MENUITEM "&Direct", 221
            MENUITEM "&Scaled", 222
        END
    END
    POPUP "&Option"
    BEGIN
        MENUITEM SEPARATOR
        MENUITEM "C&pu core", 305, GRAYED
        POPUP "&Background Operation"
        BEGIN
            MENUITEM "&Enable", 301
            MENUITEM "&Disable", 302
        END
        MENUITEM SEPARATOR
        MENUITEM "&Sound", 303
        MENUITEM "&Speed", 304
        MENUITEM "S&ync", 306
        MENUITEM "&Sync", 307
    END
    MENUITEM "&Help", 401
END
)";

// With these sizes a popup's height can be worked out by hand: two paddings plus its rows. Video
// has four rows and one separator, so 3 + 4 * 20 + 8 + 3 = 94, and the ten sizes make 206. The
// rectangles and scrolls in kPlaces rest on these numbers, so changing one means reworking that
// table.
constexpr int kRow = 20, kSeparator = 8, kPadding = 3, kWidth = 150;
// One width for each title of kScript, in its order. Laid edge to edge from 4 pixels into a bar at
// 100, they give File 104 to 144, Video 144 to 194, Option 194 to 254 and Help 254 to 294.
constexpr int kTitleWidths[] = {40, 50, 60, 40};

// The loop as the view drives it: the bar re-set before every event and
// every popup measured after it, time in milliseconds.
struct Bench {
    // Owned by the bench, which frees it in its destructor. The loop is handed this pointer at
    // every Frame, and a test may edit the menu in between to act as a rebuilt one.
    HostMenu *Bar = HostParseMenu(kScript, 1);
    MenuLoop Loop;
    // Moved forward by Wait alone, so a case's timing is exact and does not depend on the machine.
    // It starts above zero because MenuLoopNextTick gives 0 when nothing is pending.
    uint32_t Now = 1000;
    MenuRect BarRect, Screen;
    std::vector<MenuRect> Titles;
    std::vector<MenuLoopNotice> Notices;  // of the last event
    int Taken = -1;                       // of the last event: 1, 0, -1 for an event that says nothing

    Bench(int left, int top, MenuRect screen) : Screen(screen)
    {
        // The bar is 512 wide whatever the screen, so on a narrow screen it may run past the edge.
        // CheckPlaces holds the popups to the screen, not the bar.
        BarRect = {left, top, left + 512, top + 20};
        int x = left + 4;
        for (int w : kTitleWidths) {
            Titles.push_back({x, top, x + w, top + 20});
            x += w;
        }
        // The view reports the pointer from the start; its first report is
        // no move.
        int px, py;
        Place("out", &px, &py);
        MenuLoopPointer(&Loop, px, py, Now);
        // Gives the loop its bar and titles before the first event. A test that calls the loop
        // directly after construction, without Event, depends on this.
        Frame();
    }
    // Frees the menus still hanging under the bar. A popup that a test has cut out of the tree is
    // not reached from here and has to be destroyed by that test.
    ~Bench() { DestroyMenu((HMENU)Bar); }

    // The view reports the pointer at every frame, moved or not.
    void Frame()
    {
        // Comes before the measuring below, since setting the bar can close popups whose path has
        // gone from the menu; the loop over Popups then sees just those that are left.
        MenuLoopSetBar(&Loop, Bar, Titles, BarRect, Screen);
        // Sends back the loop's own last position, so this report is not a move. The cases with a
        // resting pointer pass through here many times and expect the highlight set by a key to
        // stay.
        MenuLoopPointer(&Loop, Loop.PointerX, Loop.PointerY, Now);
        for (size_t i = 0; i < Loop.Popups.size(); i++) {
            const HostMenu *menu = MenuLoopPopupMenu(&Loop, i);
            MenuPopupMeasure m{kWidth, kPadding, {}};
            // One height for each item, separators included, so that an index into RowHeights is
            // the same as an index into the menu's Items and as the row numbers in the scripts.
            for (const HostMenuItem &item : menu->Items)
                m.RowHeights.push_back(item.Flags & MF_SEPARATOR ? kSeparator : kRow);
            // A popup opened by an event is unmeasured until this call, and Place refuses to name
            // a row in it before then. That is why Event runs a Frame on both sides of what it
            // sends.
            MenuLoopMeasured(&Loop, i, m);
        }
    }

    // "T1" a title, "1.3" item 3 of the popup at path {1} ("1.3r" near its
    // right end), "x,y" a point, "out" a point over nothing.
    bool Place(const std::string &p, int *x, int *y)
    {
        // The corner lies clear of the bar and of the popups in the scripts that use it. Two
        // pixels in keeps the point on the screen.
        if (p == "out") {
            *x = Screen.Right - 2;
            *y = Screen.Bottom - 2;
            return true;
        }
        // Tested ahead of the titles and paths, because a plain point such as 360,333 would
        // otherwise be read as a row path.
        if (p.find(',') != std::string::npos)
            return sscanf(p.c_str(), "%d,%d", x, y) == 2;
        // What remains names a rectangle, and the point is its centre unless an r moves it near
        // the right end. T1 on a bar at 100,100 spans 144 to 194 by 100 to 120, which gives
        // 169,110.
        MenuRect r;
        if (p[0] == 'T') {
            // Titles count from 0, so T1 is Video. A number past the last title throws from at()
            // and fails the test instead of reading outside the vector.
            r = Titles.at(std::stoi(p.substr(1)));
        } else {
            std::vector<int> path;
            std::stringstream s(p);
            // Splitting at the dots leaves the r of "1.3r" on the last piece; std::stoi stops at
            // the first character that is not a digit, so that piece still reads as 3.
            for (std::string n; std::getline(s, n, '.');)
                path.push_back(std::stoi(n));
            const int row = path.back();
            path.pop_back();
            size_t i = 0;
            while (i < Loop.Popups.size() && Loop.Popups[i].Path != path)
                i++;
            // A row has no place until its popup has been measured, so an unmeasured popup counts
            // as not open. The failure is recorded here and the caller then sends nothing for that
            // name.
            if (i == Loop.Popups.size() || !Loop.Popups[i].Measured) {
                ADD_FAILURE() << "no popup open at " << p;
                return false;
            }
            // Takes the rectangle from the loop itself, scrolling included, so a script aims where
            // the loop says the row is. The separate numbers in kPlaces are what check those
            // places.
            r = MenuLoopRowRect(&Loop, i, row);
        }
        *x = p.back() == 'r' ? r.Right - 4 : (r.Left + r.Right) / 2;
        *y = (r.Top + r.Bottom) / 2;
        return true;
    }

    // Presses and releases one key, with Alt or Ctrl held around it if the name says so. Taken is
    // the answer to the press of the named key; the answers for its release and for the held keys
    // are dropped. Alt on its own is handled first, because there the release matters as well.
    void Key(const std::string &name)
    {
        // Names longer than one character. F10 is written as VK_F1 + 9 because the function keys
        // have consecutive codes.
        static const std::pair<const char *, UINT> names[] = {
            {"Esc", VK_ESCAPE}, {"Up", VK_UP},       {"Down", VK_DOWN},     {"Left", VK_LEFT},
            {"Right", VK_RIGHT}, {"Home", VK_HOME},  {"End", VK_END},       {"Enter", VK_RETURN},
            {"Tab", VK_TAB},     {"F10", VK_F1 + 9}, {"Shift", VK_SHIFT},
        };
        if (name == "Alt") {
            const bool down = MenuLoopKeyDown(&Loop, VK_MENU, true, Now);
            // The release has to stand left of the ||. With the operands the other way round, a
            // press that was taken would skip the call, and the loop would never see Alt come up.
            Taken = MenuLoopKeyUp(&Loop, VK_MENU, Now) || down;
            return;
        }
        const bool alt = name.rfind("Alt+", 0) == 0, ctrl = name.rfind("Ctrl+", 0) == 0;
        const std::string base = alt ? name.substr(4) : ctrl ? name.substr(5) : name;
        // A letter or digit is its own virtual key code, provided the letter is a capital: "V" is
        // VK 0x56, while a small "v" would be the code of some other key.
        UINT key = base.size() == 1 ? (UINT)base[0] : 0;
        for (const auto &[n, k] : names)
            if (base == n)
                key = k;
        // A misspelt name leaves key at 0 and ends Key here, before anything is sent, so Taken
        // keeps the -1 that Event gave it. ASSERT_NE returns from the function, which is why Key
        // must return void.
        ASSERT_NE(key, 0u) << name;
        if (alt)
            MenuLoopKeyDown(&Loop, VK_MENU, true, Now);
        // MenuLoopKeyDown has a flag for Alt but none for Ctrl, so the loop learns of Ctrl from
        // this press. It must come before the letter: O alone in File runs command 101, Ctrl+O
        // must do nothing.
        if (ctrl)
            MenuLoopKeyDown(&Loop, VK_CONTROL, false, Now);
        // Alt is passed as a flag with the letter as well as pressed beforehand, the way a system
        // key message carries it.
        Taken = MenuLoopKeyDown(&Loop, key, alt, Now);
        MenuLoopKeyUp(&Loop, key, Now);
        // Alt comes up after the letter. The Alt+V cases expect the popup still open after this
        // release, so the loop has to tell it from the release of an Alt pressed alone, which
        // starts or ends the loop.
        if (alt)
            MenuLoopKeyUp(&Loop, VK_MENU, Now);
        if (ctrl)
            MenuLoopKeyUp(&Loop, VK_CONTROL, Now);
    }

    void Wait(uint32_t ms)
    {
        // The clock moves before the tick, so the tick sees the new time. A wait that lands
        // exactly on the deadline counts as reached: "rest" is the delay itself and opens the
        // child.
        Now += ms;
        MenuLoopTick(&Loop, Now);
    }

    // One event of a script.
    void Event(const std::string &text)
    {
        // Words the event does not have leave a and b empty, and leading spaces are skipped, so
        // the pieces that Run cuts at "; " need no trimming.
        std::stringstream s(text);
        std::string verb, a, b;
        s >> verb >> a >> b;
        // Brings the places up to date before Place looks anything up, so a row of a popup opened
        // by the previous event can be named.
        Frame();
        // Cleared for each event so that an answer from an earlier one cannot pass for this one's.
        // Moves, waits and cancel leave it at -1.
        Taken = -1;
        int x = 0, y = 0;
        if (verb == "move" && Place(a, &x, &y)) {
            MenuLoopPointer(&Loop, x, y, Now);
        } else if ((verb == "press" || verb == "click") && Place(a, &x, &y)) {
            Taken = MenuLoopButton(&Loop, true, x, y, Now);
            if (verb == "click") {
                // A press on a title may open a popup, and the view would measure it before the
                // button comes up. Without this frame the release would meet an unmeasured popup.
                Frame();
                // The release goes to the point of the press, even if the popup under it has
                // closed meanwhile. Its answer is dropped, so Taken after a click is that of the
                // press.
                MenuLoopButton(&Loop, false, x, y, Now);
            }
        } else if (verb == "release" && Place(a, &x, &y)) {
            Taken = MenuLoopButton(&Loop, false, x, y, Now);
        } else if (verb == "wheel" && Place(a, &x, &y)) {
            // The second word is the number of wheel steps. In the cut popup of kPlaces, -1 moves
            // the rows by 20 pixels, one row's height.
            Taken = MenuLoopWheel(&Loop, x, y, std::stoi(b));
        } else if (verb == "key") {
            Key(a);
        } else if (verb == "wait") {
            Wait((uint32_t)std::stoi(a));
        } else if (verb == "rest") {
            // The 399 ms waits in the tables, and the one of 300 followed by 100, fit a delay of
            // exactly 400 ms. If the constant changes, those literal waits have to change with it,
            // while "rest" follows by itself.
            Wait(MENU_SHOW_DELAY_MS);
        } else if (verb == "cancel") {
            MenuLoopCancel(&Loop);
        } else if (verb == "glide") {
            // Straight from one row to another in ten steps 20 ms apart.
            int x1, y1;
            // Both ends are looked up before the pointer moves, so the path stays a straight line
            // even if popups change on the way.
            if (Place(a, &x, &y) && Place(b, &x1, &y1)) {
                MenuLoopPointer(&Loop, x, y, Now);
                // Multiplying before dividing makes step 10 land exactly on the target. From 1.0
                // to 1.3 in Video y goes from 133 to 181, and steps 3 to 6 (147, 152, 157, 161)
                // fall on Window Size, which the pointer leaves long before the 400 ms are up.
                for (int i = 1; i <= 10; i++) {
                    Wait(20);
                    MenuLoopPointer(&Loop, x + (x1 - x) * i / 10, y + (y1 - y) * i / 10, Now);
                }
            }
        } else if (std::string(" move press click release wheel ").find(" " + verb + " ") == std::string::npos) {
            // A pointer event whose Place failed also falls through to this last branch; the list
            // of verbs in the condition keeps it from being reported as an unknown event too.
            ADD_FAILURE() << "unknown event " << text;
        }
        Frame();
        // Taken after the closing frame, so messages raised while the bar is set or the popups are
        // measured belong to this event. Emptying the queue keeps the setup's messages out of the
        // event under test.
        Notices = MenuLoopTakeNotices(&Loop);
        CheckPlaces();
    }

    // Runs events separated by semicolons. Blank pieces are skipped, so an empty script leaves the
    // bench as it was built, which the cases that start with no loop use.
    void Run(const std::string &script)
    {
        std::stringstream s(script);
        for (std::string e; std::getline(s, e, ';');)
            if (e.find_first_not_of(' ') != std::string::npos)
                Event(e);
    }

    // Every shown popup stands on the screen, off the bar and off its parent.
    void CheckPlaces()
    {
        // Runs after each event of a script, so a popup in a wrong place during the setup fails
        // the case even if the final state is right.
        for (size_t i = 0; i < Loop.Popups.size(); i++) {
            const MenuRect &r = Loop.Popups[i].Rect;
            if (!Loop.Popups[i].Measured)
                continue;
            // Edges may coincide: on a screen 300 high, a popup cut to its room ends at exactly
            // 300.
            EXPECT_TRUE(r.Left >= Screen.Left && r.Top >= Screen.Top && r.Right <= Screen.Right &&
                        r.Bottom <= Screen.Bottom)
                << "popup " << i << " passes the screen";
            // Touching is not overlapping. A popup below the bar starts at the very y where the
            // bar ends, 120 for a bar at 100.
            EXPECT_FALSE(r.Overlaps(BarRect)) << "popup " << i << " over the bar";
            if (i > 0) {
                // Compared with the direct parent alone, because a popup may cover an older one
                // when there is no room on either side. The last row of kPlaces expects just that:
                // the third popup at 204 to 354 lies over File.
                EXPECT_FALSE(r.Overlaps(Loop.Popups[i - 1].Rect)) << "popup " << i << " over its parent";
            }
        }
    }

    // "off", or "bar=N" and each popup as path:highlight.
    std::string State() const
    {
        // An ended loop must leave no popup and no highlighted title. "off but shown" matches no
        // expected state in the tables, so anything left behind fails the case.
        if (!Loop.Running)
            return Loop.Popups.empty() && Loop.BarHot < 0 ? "off" : "off but shown";
        std::ostringstream s;
        s << "bar=" << Loop.BarHot;
        for (const MenuLoopPopup &p : Loop.Popups) {
            // A space starts a popup and dots join its path: path {1, 1} with row 0 highlighted
            // prints as " 1.1:0". A highlight of -1 means that no row is lit.
            for (size_t i = 0; i < p.Path.size(); i++)
                s << (i ? "." : " ") << p.Path[i];
            s << ':' << p.Hot;
        }
        return s.str();
    }

    // The order in the text is the order in the queue, so the cases check it too: a command comes
    // after the exit, as in "enter exit cmd:401" for a click on the Help title.
    std::string NoticeText() const
    {
        std::ostringstream s;
        for (size_t i = 0; i < Notices.size(); i++) {
            s << (i ? " " : "");
            if (Notices[i].Kind == MENU_NOTICE_COMMAND)
                s << "cmd:" << Notices[i].Command;
            else
                s << (Notices[i].Kind == MENU_NOTICE_ENTER ? "enter" : "exit");
        }
        return s.str();
    }
};

// One line of a rule table. The setup's own states and messages are not compared, so a step that
// needs checking gets a line of its own; neighbouring lines often extend one another's setup by
// one event.
struct RuleCase {
    const char *Name;
    const char *Setup;    // events that reach the state
    const char *Event;    // the event under test
    const char *After;    // the state after it
    const char *Notices;  // the messages it gave
    char Taken;           // 'y', 'n', or '-' for an event that says nothing
};

// The table comes as a pointer and a count because the three tables differ in length. Cases are
// independent, since each builds a new bench with its own menu, loop and clock.
void CheckRules(const RuleCase *cases, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const RuleCase &c = cases[i];
        SCOPED_TRACE(c.Name);
        // Leaves room around the bar for the popups at their natural places, so these tables test
        // behaviour apart from fitting; kPlaces covers the tight screens.
        Bench bench(100, 100, {0, 0, 1024, 768});
        bench.Run(c.Setup);
        // Kept for the failure message: if the setup went astray, the state it reached shows that
        // the tested event is not to blame.
        const std::string before = bench.State();
        bench.Event(c.Event);
        EXPECT_EQ(bench.State(), c.After) << "from " << before << " by " << c.Event;
        EXPECT_EQ(bench.NoticeText(), c.Notices) << c.Event;
        if (c.Taken != '-') {
            // An event that could not be sent leaves Taken at -1, which equals neither 1 nor 0, so
            // it fails for 'y' and for 'n' alike.
            EXPECT_EQ(bench.Taken, c.Taken == 'y' ? 1 : 0) << c.Event;
        }
    }
}

// Rows: File 0 Open, 1 Save, 2 separator, 3 Save Position >, 4 Greyed,
// 5 Replay Movie > (0 Setting > (Record, Play), 1 Stop), 6 Exit.
// Video 0 Full-screen, 1 Window Size > (ten sizes), 2 separator, 3 Mode7,
// 4 Display Setting >. Option 0 separator, 1 Cpu core (greyed),
// 2 Background Operation >, 3 separator, 4 Sound, 5 Speed, 6 Sync (S&ync), 7 Sync.
// Title 3 is the command Help.
constexpr RuleCase kPointerRules[] = {
    {"a press on a title starts the loop and opens its popup", "", "press T1", "bar=1 1:-1", "enter", 'y'},
    {"a release over the title the press opened keeps its popup", "press T1", "release T1", "bar=1 1:-1", "", 'y'},
    {"the pointer over a row highlights it", "press T1", "move 1.3", "bar=1 1:3", "", '-'},
    {"a drag down and a release over a row runs it", "press T1; move 1.3", "release 1.3", "off", "exit cmd:203",
     'y'},
    {"a press on a command row runs nothing yet", "click T1; move 1.0", "press 1.0", "bar=1 1:0", "", 'y'},
    {"a click on a command row runs it", "click T1; move 1.3", "click 1.3", "off", "exit cmd:203", 'y'},
    {"a click on a row that opens a child opens it at once", "click T1; move 1.1", "click 1.1", "bar=1 1:1 1.1:-1",
     "", 'y'},
    {"a drag released over a row that opens a child opens it", "press T0; move 0.3", "release 0.3",
     "bar=0 0:3 0.3:-1", "", 'y'},
    {"a click on a greyed row does nothing", "click T0; move 0.4", "click 0.4", "bar=0 0:4", "", 'y'},
    {"a click on a separator does nothing", "click T1; move 1.2", "click 1.2", "bar=1 1:-1", "", 'y'},
    {"a click on a row of a child's child runs it", "click T0; move 0.5; click 0.5; move 0.5.0; click 0.5.0",
     "click 0.5.0.1", "off", "exit cmd:132", 'y'},
    {"a release whose press the loop did not see runs nothing", "key Alt+V; move 1.0", "release 1.0", "bar=1 1:0",
     "", 'y'},
    {"a press outside every popup and the bar ends the loop and is taken", "click T1", "press out", "off", "exit",
     'y'},
    {"the release of that press is taken too", "click T1; press out", "release out", "off", "", 'y'},
    {"a press outside with no loop is not taken", "", "press out", "off", "", 'n'},
    {"a click on the open popup's own title ends the loop", "click T1", "click T1", "off", "exit", 'y'},
    {"a click on a command title runs it", "", "click T3", "off", "enter exit cmd:401", 'y'},
    {"the pointer onto another title opens its popup at once", "click T1; move 1.0", "move T2", "bar=2 2:-1", "",
     '-'},
    {"the pointer onto a title with only the bar highlighted highlights it", "key Alt", "move T2", "bar=2", "", '-'},
    {"a child opens once the pointer has rested on its item", "click T0; move 0.3", "rest", "bar=0 0:3 0.3:-1", "",
     '-'},
    {"and not before", "click T0; move 0.3", "wait 399", "bar=0 0:3", "", '-'},
    {"moves within the row keep counting", "click T0; move 0.3; wait 300; move 0.3r", "wait 100",
     "bar=0 0:3 0.3:-1", "", '-'},
    {"the rest counts from when the pointer came onto the row", "click T0; move 0.3; wait 300; move 0.1; move 0.3",
     "wait 399", "bar=0 0:3", "", '-'},
    {"the pointer on another row closes the child only after the delay", "click T0; move 0.3; rest; move 0.1",
     "wait 399", "bar=0 0:1 0.3:-1", "", '-'},
    {"and then closes it", "click T0; move 0.3; rest; move 0.1", "rest", "bar=0 0:1", "", '-'},
    {"the pointer on another row with a child swaps the children after the delay",
     "click T0; move 0.3; rest; move 0.5", "rest", "bar=0 0:5 0.5:-1", "", '-'},
    {"coming back onto the child's item keeps the child", "click T0; move 0.3; rest; move 0.1; wait 200; move 0.3",
     "rest", "bar=0 0:3 0.3:-1", "", '-'},
    {"and the child's own highlight", "key Alt+F; key P; move 0.1; wait 200; move 0.3", "rest", "bar=0 0:3 0.3:0",
     "", '-'},
    {"going into the child keeps it", "click T0; move 0.3; rest; move 0.1; wait 200; move 0.3.1", "rest",
     "bar=0 0:3 0.3:1", "", '-'},
    {"a pointer leaving a popup un-highlights its row", "click T1; move 1.0", "move out", "bar=1 1:-1", "", '-'},
    {"but not a row whose child is open", "click T0; move 0.3; rest; move 0.3.1", "move out", "bar=0 0:3 0.3:-1",
     "", '-'},
    {"the pointer leaving the parent for nothing keeps the child", "click T0; move 0.3; rest; move 0.1; move out",
     "rest", "bar=0 0:3 0.3:-1", "", '-'},
    {"a popup opened under a still pointer highlights nothing", "click T1; move 1.3; key Esc; key Esc; key Alt+F",
     "rest", "bar=0 0:0", "", '-'},
    {"the loop's end from outside", "click T0; move 0.3; rest", "cancel", "off", "exit", '-'},
    {"the next loop starts fresh", "click T1; move 1.3; click 1.3", "key Alt+V", "bar=1 1:0", "enter", 'y'},
};

// Some expectations follow from the letters marked in kScript. In Option, S marks rows 4, 5 and 7,
// while row 6 is marked by its y, so repeated presses go 4, 5, 7 and back to 4. The point 360,333
// lies where the tenth size will appear; the child opened by W must still light its first row.
constexpr RuleCase kKeyRules[] = {
    {"Alt alone starts the loop on the first title", "", "key Alt", "bar=0", "enter", 'y'},
    {"F10 starts the loop on the first title", "", "key F10", "bar=0", "enter", 'y'},
    {"Alt ends a running loop", "key Alt", "key Alt", "off", "exit", 'y'},
    {"F10 ends a running loop", "click T1", "key F10", "off", "exit", 'y'},
    {"Alt ends a loop with popups open", "key Alt+F; key P", "key Alt", "off", "exit", 'y'},
    {"with a title highlighted Right moves to the next", "key Alt", "key Right", "bar=1", "", 'y'},
    {"Left wraps to the last title", "key Alt", "key Left", "bar=3", "", 'y'},
    {"Right wraps to the first title", "key Alt; key Left", "key Right", "bar=0", "", 'y'},
    {"Down opens the highlighted title, its first row highlighted", "key Alt; key Right", "key Down", "bar=1 1:0", "",
     'y'},
    {"Enter opens the highlighted title", "key Alt; key Right; key Right", "key Enter", "bar=2 2:1", "", 'y'},
    {"Enter on a command title runs it", "key Alt; key Left", "key Enter", "off", "exit cmd:401", 'y'},
    {"a letter opens the title it marks", "key Alt", "key V", "bar=1 1:0", "", 'y'},
    {"a letter no title has does nothing", "key Alt", "key Q", "bar=0", "", 'y'},
    {"Escape with only the bar highlighted ends the loop", "key Alt", "key Esc", "off", "exit", 'y'},
    {"Alt+letter opens its title's popup, first row highlighted", "", "key Alt+V", "bar=1 1:0", "enter", 'y'},
    {"a greyed first row is highlighted, a separator skipped", "", "key Alt+O", "bar=2 2:1", "enter", 'y'},
    {"Alt+letter of a command title runs it", "", "key Alt+H", "off", "enter exit cmd:401", 'y'},
    {"an Alt+letter no title has is not taken", "", "key Alt+Q", "off", "", 'n'},
    {"Down skips a separator", "key Alt+V; key Down", "key Down", "bar=1 1:3", "", 'y'},
    {"Down highlights a greyed row", "key Alt+F; key Down; key Down", "key Down", "bar=0 0:4", "", 'y'},
    {"Down wraps to the first row", "key Alt+V; key End", "key Down", "bar=1 1:0", "", 'y'},
    {"Up wraps to the last row", "key Alt+V", "key Up", "bar=1 1:4", "", 'y'},
    {"Up wraps past a first separator", "key Alt+O", "key Up", "bar=2 2:7", "", 'y'},
    {"Down wraps past a first separator", "key Alt+O; key End", "key Down", "bar=2 2:1", "", 'y'},
    {"End", "key Alt+F", "key End", "bar=0 0:6", "", 'y'},
    {"Home", "key Alt+F; key End", "key Home", "bar=0 0:0", "", 'y'},
    {"Right on a row with a child opens it, first row highlighted", "key Alt+V; key Down", "key Right",
     "bar=1 1:1 1.1:0", "", 'y'},
    {"Right on a command row opens the next title's popup", "key Alt+F", "key Right", "bar=1 1:0", "", 'y'},
    {"Right in a child on a command row opens the next title's popup", "key Alt+V; key Down; key Right",
     "key Right", "bar=2 2:1", "", 'y'},
    {"Right on a greyed row opens the next title's popup", "key Alt+F; key G", "key Right", "bar=1 1:0", "", 'y'},
    {"Right onto a command title highlights it", "key Alt+O", "key Right", "bar=3", "", 'y'},
    {"Left closes a child", "key Alt+V; key Down; key Right", "key Left", "bar=1 1:1", "", 'y'},
    {"Left in a top-level popup opens the previous title's", "key Alt+V; key Down", "key Left", "bar=0 0:0", "",
     'y'},
    {"Left from the first title wraps to the command title", "key Alt+F", "key Left", "bar=3", "", 'y'},
    {"a letter runs the one row it marks", "key Alt+F", "key O", "off", "exit cmd:101", 'y'},
    {"a letter of a row with a child opens it, first row highlighted", "key Alt+F", "key P", "bar=0 0:3 0.3:0", "",
     'y'},
    {"a letter in a child runs its row", "key Alt+F; key P", "key 2", "off", "exit cmd:112", 'y'},
    {"a letter several rows mark highlights the first and runs nothing", "key Alt+O", "key S", "bar=2 2:4", "", 'y'},
    {"the next press the next of them", "key Alt+O; key S", "key S", "bar=2 2:5", "", 'y'},
    {"and so on, wrapping", "key Alt+O; key S; key S; key S", "key S", "bar=2 2:4", "", 'y'},
    {"a letter no row has does nothing", "key Alt+O; key Down", "key Q", "bar=2 2:2", "", 'y'},
    {"a letter of a greyed row runs nothing", "key Alt+F", "key G", "bar=0 0:4", "", 'y'},
    {"Enter runs the highlighted row", "key Alt+F; key Down", "key Enter", "off", "exit cmd:102", 'y'},
    {"Enter on a row with a child opens it, first row highlighted", "key Alt+F; key M", "key Enter",
     "bar=0 0:5 0.5:0 0.5.0:0", "", 'y'},
    {"Enter on a greyed row runs nothing", "key Alt+F; key End; key Up; key Up", "key Enter", "bar=0 0:4", "", 'y'},
    {"Escape closes a child", "key Alt+F; key P", "key Esc", "bar=0 0:3", "", 'y'},
    {"Escape closes a top-level popup, its title left highlighted", "key Alt+F", "key Esc", "bar=0", "", 'y'},
    {"a key the loop does not know is taken", "key Alt+V", "key Tab", "bar=1 1:0", "", 'y'},
    {"Ctrl+letter is taken and does nothing", "key Alt+F", "key Ctrl+O", "bar=0 0:0", "", 'y'},
    {"Ctrl+letter with the bar highlighted is taken and does nothing", "key Alt", "key Ctrl+V", "bar=0", "", 'y'},
    {"a key with no loop is not taken", "", "key Tab", "off", "", 'n'},
    {"Escape with no loop is not taken", "", "key Esc", "off", "", 'n'},
    {"keys open a child, first row highlighted, under a resting pointer",
     "click T1; move 1.3; key Esc; key Esc; move 360,333; key Alt+V", "key W", "bar=1 1:1 1.1:0", "", 'y'},
    {"keys start on their own row under a resting pointer", "click T1; move 1.3; key Esc; key Esc; key Alt+V",
     "key Down", "bar=1 1:1", "", 'y'},
    {"a key spends the pointer's pending rest", "click T0; move 0.3; key Up", "rest", "bar=0 0:1", "", '-'},
};

// The cases players met, each as the rows it needs.
constexpr RuleCase kPlayerCases[] = {
    {"a glide down a menu over a child's row opens nothing", "click T1; glide 1.0 1.3", "wait 200", "bar=1 1:3",
     "", '-'},
    {"and the click after it runs the row under it", "click T1; glide 1.0 1.3; wait 200", "click 1.3", "off",
     "exit cmd:203", 'y'},
    {"a glide down Option over Background Operation runs nothing", "click T2; glide 2.1 2.6; wait 200",
     "wait 200", "bar=2 2:6", "", '-'},
    {"Escape under a resting pointer closes the child", "click T0; move 0.3; rest", "key Esc", "bar=0 0:3", "", 'y'},
    {"and the resting pointer does not open it again", "click T0; move 0.3; rest; key Esc", "rest", "bar=0 0:3", "",
     '-'},
    {"nor a move within the same row", "click T0; move 0.3; rest; key Esc; move 0.3r", "rest", "bar=0 0:3", "", '-'},
    {"the pointer gone to another row and back opens it after the delay",
     "click T0; move 0.3; rest; key Esc; move 0.1; move 0.3", "rest", "bar=0 0:3 0.3:-1", "", '-'},
    {"or a click on its row at once", "click T0; move 0.3; rest; key Esc", "click 0.3", "bar=0 0:3 0.3:-1", "", 'y'},
    {"the second Escape leaves no popup and the title highlighted", "click T0; move 0.3; rest; key Esc", "key Esc",
     "bar=0", "", 'y'},
    {"the third ends the loop", "click T0; move 0.3; rest; key Esc; key Esc", "key Esc", "off", "exit", 'y'},
    {"the fourth is not taken", "click T0; move 0.3; rest; key Esc; key Esc; key Esc", "key Esc", "off", "", 'n'},
    {"Escape under a resting pointer at the third depth",
     "click T0; move 0.5; rest; move 0.5.0; rest; move 0.5.0.0", "key Esc", "bar=0 0:5 0.5:0", "", 'y'},
    {"and the pointer back on the closed child's item does not reopen it",
     "click T0; move 0.5; rest; move 0.5.0; rest; key Esc", "rest", "bar=0 0:5 0.5:0", "", '-'},
    {"after two Escapes Alt+V opens Video alone",
     "click T2; move 2.2; rest; move out; key Esc; key Esc", "key Alt+V", "bar=1 1:0", "exit enter", 'y'},
    {"after three Escapes Alt+V opens Video alone",
     "click T2; move 2.2; rest; move out; key Esc; key Esc; key Esc", "key Alt+V", "bar=1 1:0", "enter", 'y'},
    {"after a child closed by two Escapes Alt+V opens Video alone",
     "click T0; move 0.3; rest; key Esc; key Esc; key Esc", "key Alt+V", "bar=1 1:0", "enter", 'y'},
    {"F10, Down opens File", "click T2; move 2.2; rest; move out; key Esc; key Esc; key Esc; key F10", "key Down",
     "bar=0 0:0", "", 'y'},
    {"Alt+V, W opens the sizes on their first row", "key Alt+V", "key W", "bar=1 1:1 1.1:0", "", 'y'},
    {"Alt+V, W, Down, Down, Enter runs the third size", "key Alt+V; key W; key Down; key Down", "key Enter", "off",
     "exit cmd:213", 'y'},
    {"File, Right reaches Video", "key Alt+F", "key Right", "bar=1 1:0", "", 'y'},
    {"Video, Left reaches File", "key Alt+V", "key Left", "bar=0 0:0", "", 'y'},
    {"Escape after the last popup leaves the bar entered", "key Alt+F; key Esc", "key Down", "bar=0 0:0", "", 'y'},
};

TEST(MenuLoopRules, Pointer) { CheckRules(kPointerRules, std::size(kPointerRules)); }
TEST(MenuLoopRules, Keys) { CheckRules(kKeyRules, std::size(kKeyRules)); }
TEST(MenuLoopRules, CasesPlayersMet) { CheckRules(kPlayerCases, std::size(kPlayerCases)); }

struct PlaceCase {
    const char *Name;
    int Left, Top;  // the bar's top-left corner
    MenuRect Screen;
    const char *Script;
    // Index into the open popups, counted from the bar: 0 is the title's popup, 1 its child, 2 the
    // child's child.
    size_t Popup;
    // A child's top is its item's top less the padding, so that the first rows line up. Window
    // Size in Video starts at 120 + 3 + 20 = 143, so its child starts at 140 and ends at 140 + 206
    // = 346.
    MenuRect Rect;
    // Pixels by which the rows are shifted up. A popup from 120 to 300 shows 180 - 6 = 174 pixels
    // of rows; ten sizes need 200, so the most it can scroll is 26. Row 8 ends at 180, so reaching
    // it with Down takes 6.
    int Scroll;
};

// Rows are 20 high, separators 8, padding 3, popups 150 wide; the bar is
// 20 high with its titles from 4 pixels in: File 40, Video 50, Option 60.
constexpr MenuRect kScreen{0, 0, 1024, 768};
constexpr PlaceCase kPlaces[] = {
    {"a bar popup below its title", 100, 100, kScreen, "click T1", 0, {144, 120, 294, 214}, 0},
    {"a child right of its parent, its first row level with its item", 100, 100, kScreen,
     "key Alt+V; key Down; key Right", 1, {294, 140, 444, 346}, 0},
    {"a child left of its parent when the screen has no room on the right", 200, 100, {0, 0, 400, 768},
     "key Alt+V; key Down; key Right", 1, {94, 140, 244, 346}, 0},
    {"a child moved up when it would pass the screen's bottom", 100, 100, {0, 0, 1024, 340},
     "key Alt+V; key Down; key Right", 1, {294, 134, 444, 340}, 0},
    {"a small screen: the child never above the bar's bottom, cut to its room", 100, 100, {0, 0, 1024, 300},
     "key Alt+V; key Down; key Right", 1, {294, 120, 444, 300}, 0},
    {"a child opened by the pointer at the small screen", 100, 100, {0, 0, 1024, 300},
     "click T1; move 1.1; rest", 1, {294, 120, 444, 300}, 0},
    {"End scrolls the last row wholly into view", 100, 100, {0, 0, 1024, 300},
     "key Alt+V; key Down; key Right; key End", 1, {294, 120, 444, 300}, 26},
    {"Down past the room's bottom scrolls by what the row needs", 100, 100, {0, 0, 1024, 300},
     "key Alt+V; key Down; key Right; key Down; key Down; key Down; key Down; key Down; key Down; key Down; key Down",
     1, {294, 120, 444, 300}, 6},
    {"Home scrolls back", 100, 100, {0, 0, 1024, 300}, "key Alt+V; key Down; key Right; key End; key Home", 1,
     {294, 120, 444, 300}, 0},
    {"Up from the first row wraps and scrolls", 100, 100, {0, 0, 1024, 300},
     "key Alt+V; key Down; key Right; key Up", 1, {294, 120, 444, 300}, 26},
    {"the wheel scrolls a cut popup", 100, 100, {0, 0, 1024, 300},
     "key Alt+V; key Down; key Right; wheel 1.1.0 -1", 1, {294, 120, 444, 300}, 20},
    {"a bar popup above its title when the screen has no room below", 100, 600, {0, 0, 1024, 700}, "key Alt+F", 0,
     {104, 466, 254, 600}, 0},
    {"its child stays above the bar", 100, 600, {0, 0, 1024, 700}, "key Alt+V; key W", 1, {294, 394, 444, 600}, 0},
    {"a bar popup kept on the screen", 100, 100, {0, 0, 300, 768}, "key Alt+O", 0, {150, 120, 300, 262}, 0},
    {"a child not over an older popup when the other side has room", 300, 100, {0, 0, 600, 768},
     "key Alt+F; key M; key Right", 2, {4, 208, 154, 254}, 0},
    {"a child over an older popup when neither side of its parent has room", 200, 100, {0, 0, 500, 768},
     "key Alt+F; key M; key Right", 2, {204, 208, 354, 254}, 0},
};

TEST(MenuLoopPlaces, Table)
{
    for (const PlaceCase &c : kPlaces) {
        SCOPED_TRACE(c.Name);
        Bench bench(c.Left, c.Top, c.Screen);
        bench.Run(c.Script);
        // Guards the index on the next line. As an ASSERT it leaves the whole test, so the table's
        // later rows are not run after such a failure.
        ASSERT_GT(bench.Loop.Popups.size(), c.Popup) << bench.State();
        const MenuLoopPopup &p = bench.Loop.Popups[c.Popup];
        EXPECT_TRUE(p.Measured);
        EXPECT_EQ(p.Rect.Left, c.Rect.Left);
        EXPECT_EQ(p.Rect.Top, c.Rect.Top);
        EXPECT_EQ(p.Rect.Right, c.Rect.Right);
        EXPECT_EQ(p.Rect.Bottom, c.Rect.Bottom);
        EXPECT_EQ(p.Scroll, c.Scroll);
    }
}

TEST(MenuLoopPlaces, ScrolledRowsAreWhereTheyAreDrawn)
{
    Bench bench(100, 100, {0, 0, 1024, 300});
    // End leaves the popup scrolled by 26, which puts the tenth row at 277 to 297. Unscrolled it
    // would lie at 303 to 323, below the screen's bottom at 300.
    bench.Run("key Alt+V; key Down; key Right; key End");
    // The last size's row, scrolled into view, runs on a click.
    bench.Run("move 1.1.9; click 1.1.9");
    // Holds the messages of the last click alone, as earlier events have emptied the queue.
    // Command 220 is the tenth size, so the hit test and the row rectangle agree on the scroll.
    EXPECT_EQ(bench.NoticeText(), "exit cmd:220");
}

TEST(MenuLoopMessages, EnterComesBeforeAnyPopupIsMeasured)
{
    Bench bench(100, 100, kScreen);
    int x, y;
    ASSERT_TRUE(bench.Place("T1", &x, &y));
    // Calls the loop directly, because Event would run a frame afterwards, measuring the popup and
    // emptying the queue, and the moment under test would be gone.
    ASSERT_TRUE(MenuLoopButton(&bench.Loop, true, x, y, bench.Now));
    ASSERT_EQ(bench.Loop.Notices.size(), 1u);
    EXPECT_EQ(bench.Loop.Notices[0].Kind, MENU_NOTICE_ENTER);
    ASSERT_EQ(bench.Loop.Popups.size(), 1u);
    EXPECT_FALSE(bench.Loop.Popups[0].Measured);
}

TEST(MenuLoopMessages, RestDeadline)
{
    Bench bench(100, 100, kScreen);
    EXPECT_EQ(MenuLoopNextTick(&bench.Loop), 0u);
    bench.Run("click T0; move 0.3");
    // Neither the click nor the move advances the clock, so the rest counts from the bench's
    // present time.
    EXPECT_EQ(MenuLoopNextTick(&bench.Loop), bench.Now + MENU_SHOW_DELAY_MS);
    bench.Run("rest");
    // Once the child is open nothing is pending, although the pointer still stands on its item. A
    // deadline left here would keep waking the view for nothing.
    EXPECT_EQ(MenuLoopNextTick(&bench.Loop), 0u);
}

// The front end rebuilds popups when the loop starts: the open ones are
// read again from the bar, and one whose path no longer names a popup
// closes with those below it.
TEST(MenuLoopMessages, PopupsFollowTheRebuiltMenu)
{
    Bench bench(100, 100, kScreen);
    bench.Run("key Alt+F; key M; key Right");
    ASSERT_EQ(bench.State(), "bar=0 0:5 0.5:0 0.5.0:0");
    // Fetched before the menu is changed. These point to the menus themselves, not to entries in
    // an Items vector, so adding an item to one of them does not invalidate them.
    HostMenu *replay = bench.Bar->Items[0].Popup->Items[5].Popup;
    HostMenu *setting = replay->Items[0].Popup;
    setting->Items.push_back({0, false, 133, "&Stop", nullptr});
    bench.Frame();
    EXPECT_EQ(bench.State(), "bar=0 0:5 0.5:0 0.5.0:0");
    // The popup had two rows when it opened. Three heights show that the frame read the menu again
    // and did not keep the old measure.
    EXPECT_EQ(bench.Loop.Popups[2].RowHeight.size(), 3u) << "measured again";

    // The entry stays but turns into a command with no popup, so path {0, 5, 0} leads nowhere. The
    // deepest popup closes, while its parent stays open with row 0 lit.
    replay->Items[0] = {0, false, 134, "&Setting", nullptr};
    bench.Frame();
    EXPECT_EQ(bench.State(), "bar=0 0:5 0.5:0");
    // Overwriting the item cut this menu out of the bar's tree, so the bench's destructor cannot
    // reach it. It is freed after the last frame, when the loop has dropped the popup that showed
    // it.
    DestroyMenu((HMENU)setting);
}

}  // namespace

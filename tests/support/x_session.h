// A virtual X display of its own with the desktop program in it: starts
// Xvfb, runs the program in a given folder (working folder, HOME and TMPDIR)
// on a cartridge, finds its window and gives it the focus (there is no window
// manager), reads the window's picture and closes it as a close button does.
// Used by the window tests and the window benchmark.
//
// A test waits for what it checks (a window, a picture, a line of the log, a
// file, a process) by asking for it until it holds, up to a deadline far
// beyond what an idle machine needs (WaitUntil); never for a fixed time, so a
// machine whose every core is busy only makes it slower.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace xsession {

using Clock = std::chrono::steady_clock;
typedef std::vector<std::pair<std::string, std::string>> Environment;

// How long a test waits for something before it gives up.
constexpr std::chrono::milliseconds PATIENCE{30000};

// Asks condition until it holds, every poll, and a last time at the
// deadline; whether it held.
template <class Condition>
bool WaitUntil(Condition &&condition, std::chrono::milliseconds deadline = PATIENCE,
               std::chrono::milliseconds poll = std::chrono::milliseconds(50))
{
    const auto end = Clock::now() + deadline;
    for (;;) {
        const bool late = Clock::now() >= end;
        if (condition())
            return true;
        if (late)
            return false;
        std::this_thread::sleep_for(poll);
    }
}

// Starts a program with its output in logPath; an empty value removes the
// variable. keepFd stays open in the child.
inline pid_t Spawn(const std::vector<std::string> &argv, const std::string &folder, const Environment &env,
                   const std::string &logPath, int keepFd = -1)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (!folder.empty() && chdir(folder.c_str()) != 0)
        _exit(126);
    for (const auto &[name, value] : env)
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
    }
    for (int fd = 3; fd < 256; fd++)
        if (fd != keepFd)
            close(fd);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Waits up to ms for the child; true with its status when it ended.
inline bool WaitFor(pid_t pid, int ms, int *status)
{
    return WaitUntil([&] { return waitpid(pid, status, WNOHANG) == pid; }, std::chrono::milliseconds(ms),
                     std::chrono::milliseconds(20));
}

inline void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    int status;
    kill(pid, SIGTERM);
    if (!WaitFor(pid, 2000, &status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

inline std::string ReadFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A window can go away between listing the top-level windows and asking one
// of them for its name; Xlib's default handler would end the test process.
inline int IgnoreXError(Display *, XErrorEvent *) { return 0; }

// The viewable top-level windows whose names start with prefix, in stacking
// order.
inline std::vector<Window> FindWindows(Display *display, const char *prefix)
{
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; i++) {
        char *name = nullptr;
        XWindowAttributes a;
        if (XFetchName(display, children[i], &name) && name) {
            if (strncmp(name, prefix, strlen(prefix)) == 0 && XGetWindowAttributes(display, children[i], &a) &&
                a.map_state == IsViewable)
                found.push_back(children[i]);
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The first of them.
inline Window FindWindow(Display *display, const char *prefix)
{
    const std::vector<Window> found = FindWindows(display, prefix);
    return found.empty() ? 0 : found[0];
}

// Waits for such a window; 0 when none showed.
inline Window WaitForWindow(Display *display, const char *prefix, std::chrono::milliseconds deadline = PATIENCE)
{
    Window found = 0;
    WaitUntil([&] { return (found = FindWindow(display, prefix)) != 0; }, deadline);
    return found;
}

// A window's title as UTF-8 (_NET_WM_NAME), else its plain name.
inline std::string WindowTitle(Display *display, Window window)
{
    std::string title;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        title.assign((const char *)data, count);
    if (data)
        XFree(data);
    char *name = nullptr;
    if (title.empty() && XFetchName(display, window, &name) && name)
        title = name;
    if (name)
        XFree(name);
    return title;
}

// The viewable top-level window whose title is caption, or 0.
inline Window FindWindowTitled(Display *display, const std::string &caption)
{
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; i++) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
            WindowTitle(display, children[i]) == caption)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

// The window titled caption, once there is one (0 after ms).
inline Window WaitForWindowTitled(Display *display, const std::string &caption,
                                  std::chrono::milliseconds deadline = PATIENCE)
{
    Window found = 0;
    WaitUntil([&] { return (found = FindWindowTitled(display, caption)) != 0; }, deadline);
    return found;
}

// True once no window is titled caption.
inline bool WaitForNoWindowTitled(Display *display, const std::string &caption,
                                  std::chrono::milliseconds deadline = PATIENCE)
{
    return WaitUntil([&] { return FindWindowTitled(display, caption) == 0; }, deadline);
}

// A window's picture as 8-bit RGB (empty when it cannot be read).
inline std::vector<uint8_t> CaptureWindow(Display *display, Window window, int *width, int *height)
{
    XWindowAttributes a;
    *width = *height = 0;
    if (!window || !XGetWindowAttributes(display, window, &a))
        return {};
    *width = a.width;
    *height = a.height;
    XImage *image = XGetImage(display, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<uint8_t> rgb((size_t)a.width * a.height * 3);
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t *out = &rgb[3 * ((size_t)y * a.width + x)];
            out[0] = (uint8_t)((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
            out[1] = (uint8_t)((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
            out[2] = (uint8_t)((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        }
    XDestroyImage(image);
    return rgb;
}

// A picture of a window and, when it is not the one waited for, why not.
struct Shot {
    std::vector<uint8_t> Rgb;
    int Width = 0, Height = 0;
    std::string Why = "no picture";
};

// Takes pictures of the window until check (the picture, its width and
// height; empty when it is the one waited for, else why not) passes or the
// deadline is over; the last picture, with why it failed when it did.
template <class Check>
Shot CaptureWhen(Display *display, Window window, Check &&check, std::chrono::milliseconds deadline = PATIENCE)
{
    Shot shot;
    WaitUntil(
        [&] {
            shot.Rgb = CaptureWindow(display, window, &shot.Width, &shot.Height);
            shot.Why = shot.Rgb.empty() ? "no picture" : check(shot.Rgb, shot.Width, shot.Height);
            return shot.Why.empty();
        },
        deadline, std::chrono::milliseconds(100));
    return shot;
}

// Asks a window to close as a window manager's close button does.
inline void CloseWindow(Display *display, Window window)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &e);
    XSync(display, False);
}

struct Session {
    std::string Folder, DisplayName, Error;
    pid_t Server = -1, Program = -1;
    Display *XDisplay = nullptr;
    Window Main = 0;

    ~Session()
    {
        if (Program > 0)
            Stop(Program);
        if (XDisplay)
            XCloseDisplay(XDisplay);
        Stop(Server);
    }

    // The display, in folder (which must exist).
    bool StartDisplay(const std::string &folder)
    {
        Folder = folder;
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        Server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten",
                        "tcp", "-noreset"},
                       Folder, {}, Folder + "/xvfb.log", fds[1]);
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) {
            Error = "Xvfb did not start: " + ReadFile(Folder + "/xvfb.log");
            return false;
        }
        DisplayName = ":" + number;
        XSetErrorHandler(IgnoreXError);
        XDisplay = XOpenDisplay(DisplayName.c_str());
        if (!XDisplay) {
            Error = "cannot open display " + DisplayName;
            return false;
        }
        // A key the test holds is pressed once, however long a busy machine
        // keeps the test from letting it go.
        XAutoRepeatOff(XDisplay);
        XSync(XDisplay, False);
        return true;
    }

    std::string LogPath() const { return Folder + "/program.log"; }

    // The program on a cartridge already in the folder; true once its
    // window is shown and has the focus.
    bool StartProgram(const std::string &program, const std::string &cartridge, Environment env = {})
    {
        return StartCommand({program, cartridge}, std::move(env));
    }

    // The same with a whole command line (a program run through a loader).
    bool StartCommand(const std::vector<std::string> &argv, Environment env = {})
    {
        env.insert(env.begin(), {{"DISPLAY", DisplayName},
                                 {"HOME", Folder + "/home"},
                                 {"TMPDIR", Folder + "/tmp"},
                                 {"XDG_RUNTIME_DIR", ""},
                                 {"XDG_CONFIG_HOME", Folder + "/home/.config"},
                                 // The configuration file beside "the program" is then the folder's own.
                                 {"TAMRIKOV_MODULE_PATH", Folder + "/tamrikov"},
                                 {"TAMRIKOV_DEBUG_OUTPUT", "1"},
                                 // The keys and clicks the program hears and the
                                 // messages its window takes go to the log, which
                                 // a test's failure shows.
                                 {"TAMRIKOV_DIAGNOSTICS", "1"},
                                 {"TAMRIKOV_NO_MESSAGE_BOXES", "1"},
                                 {"SDL_AUDIODRIVER", "dummy"}});
        mkdir((Folder + "/home").c_str(), 0700);
        mkdir((Folder + "/tmp").c_str(), 0700);
        Program = Spawn(argv, Folder, env, LogPath());
        // The window that has drawn something: the first one SDL shows can
        // be replaced by another for its renderer before it is ever drawn.
        WaitUntil([&] {
            Main = FindWindow(XDisplay, "Tamrikov");
            int width = 0, height = 0;
            const std::vector<uint8_t> rgb = CaptureWindow(XDisplay, Main, &width, &height);
            for (size_t i = 3; i < rgb.size(); i++)
                if (rgb[i] != rgb[i % 3])
                    return true;
            return false;
        });
        if (!Main) {
            Error = "no window: " + ReadFile(LogPath());
            return false;
        }
        XSetInputFocus(XDisplay, Main, RevertToParent, CurrentTime);
        XSync(XDisplay, False);
        return true;
    }

    // The program's window: one that went away is looked up again.
    Window Current()
    {
        XWindowAttributes a;
        if (!Main || !XGetWindowAttributes(XDisplay, Main, &a) || a.map_state != IsViewable)
            if (const Window found = FindWindow(XDisplay, "Tamrikov"))
                Main = found;
        return Main;
    }

    // The window's picture as 8-bit RGB.
    std::vector<uint8_t> Capture(int *width, int *height) { return CaptureWindow(XDisplay, Current(), width, height); }

    // Pictures of the window until check passes (see CaptureWhen above).
    template <class Check>
    Shot CaptureWhen(Check &&check, std::chrono::milliseconds deadline = PATIENCE)
    {
        Shot shot;
        WaitUntil(
            [&] {
                shot = xsession::CaptureWhen(XDisplay, Current(), check, std::chrono::milliseconds(0));
                return shot.Why.empty();
            },
            deadline, std::chrono::milliseconds(100));
        return shot;
    }

    // Waits for the program's log to hold text at or after offset from;
    // where it starts, or npos when it never came.
    size_t WaitForLog(const std::string &text, size_t from = 0, std::chrono::milliseconds deadline = PATIENCE) const
    {
        size_t at = std::string::npos;
        WaitUntil([&] { return (at = ReadFile(LogPath()).find(text, from)) != std::string::npos; }, deadline);
        return at;
    }

    // Asks the window to close as a window manager's close button does.
    void CloseWindow() { xsession::CloseWindow(XDisplay, Current()); }

    // Waits for the program to end; true with its status.
    bool WaitForExit(int ms, int *status)
    {
        if (Program <= 0 || !WaitFor(Program, ms, status))
            return false;
        Program = -1;
        return true;
    }

    // Processor time the program has used, in seconds.
    double ProgramCpuSeconds() const
    {
        std::ifstream in("/proc/" + std::to_string(Program) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            return 0;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; fields >> field; i++) {
            if (i == 14)
                utime = std::stoull(field);
            if (i == 15) {
                stime = std::stoull(field);
                break;
            }
        }
        return (double)(utime + stime) / (double)sysconf(_SC_CLK_TCK);
    }
};

}  // namespace xsession

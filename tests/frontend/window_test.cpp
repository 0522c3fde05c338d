// The desktop program in a real window on a virtual X display: it opens its
// window on a test cartridge, the picture in the window matches the
// cartridge's reference, and closing the window ends the process with status
// 0 after the exit sequence in its order. Each test starts its own display
// and runs the program in a folder of its own (working folder, HOME and
// TMPDIR) with a copy of the cartridge.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "reference_picture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starts a program; stdout and stderr go to logPath. Empty env entries are
// removed from the environment.
pid_t Spawn(const std::vector<std::string> &argv, const std::string &folder,
            const std::vector<std::pair<std::string, std::string>> &env, const std::string &logPath, int keepFd = -1)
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
bool WaitFor(pid_t pid, int ms, int *status)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (waitpid(pid, status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void Stop(pid_t pid)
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

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first top-level window whose name starts with prefix.
Window FindWindow(Display *display, const char *prefix)
{
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; i++) {
        char *name = nullptr;
        XWindowAttributes a;
        if (XFetchName(display, children[i], &name) && name) {
            if (strncmp(name, prefix, strlen(prefix)) == 0 && XGetWindowAttributes(display, children[i], &a) &&
                a.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

class WindowOnXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamrikov-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
        fs::create_directories(Folder + "/home");
        fs::create_directories(Folder + "/tmp");
        StartDisplay();
    }

    void TearDown() override
    {
        if (Program > 0)
            Stop(Program);
        if (XDisplay)
            XCloseDisplay(XDisplay);
        Stop(Server);
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
    }

    void StartDisplay()
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        Server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten",
                        "tcp", "-noreset"},
                       Folder, {}, Folder + "/xvfb.log", fds[1]);
        close(fds[1]);
        std::string number;
        char c;
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << ReadFile(Folder + "/xvfb.log");
        DisplayName = ":" + number;
        XDisplay = XOpenDisplay(DisplayName.c_str());
        ASSERT_NE(XDisplay, nullptr);
    }

    // Runs the desktop program on a copy of the cartridge; its window is
    // found and given the focus.
    void StartProgram(const std::string &cartridge)
    {
        const std::string copy = Folder + "/" + fs::path(cartridge).filename().string();
        fs::copy_file(cartridge, copy);
        Program = Spawn({std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov", copy}, Folder,
                        {{"DISPLAY", DisplayName},
                         {"HOME", Folder + "/home"},
                         {"TMPDIR", Folder + "/tmp"},
                         {"XDG_RUNTIME_DIR", ""},
                         {"TAMRIKOV_DEBUG_OUTPUT", "1"},
                         {"TAMRIKOV_NO_MESSAGE_BOXES", "1"},
                         {"SDL_AUDIODRIVER", "dummy"},
                         // The display libraries keep allocations to the end of
                         // the process; the headless tests check our leaks.
                         {"ASAN_OPTIONS", "detect_leaks=0"}},
                        Folder + "/program.log");
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end && !(Main = FindWindow(XDisplay, "Tamrikov")))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_NE(Main, 0u) << "no window: " << ReadFile(Folder + "/program.log");
        // There is no window manager: the test gives the focus.
        XSetInputFocus(XDisplay, Main, RevertToParent, CurrentTime);
        XSync(XDisplay, False);
    }

    // The window's picture as 8-bit RGB.
    std::vector<uint8> Capture(int *width, int *height)
    {
        XWindowAttributes a;
        XGetWindowAttributes(XDisplay, Main, &a);
        *width = a.width;
        *height = a.height;
        std::vector<uint8> rgb((size_t)a.width * a.height * 3);
        XImage *image = XGetImage(XDisplay, Main, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (!image)
            return {};
        for (int y = 0; y < a.height; y++)
            for (int x = 0; x < a.width; x++) {
                const unsigned long p = XGetPixel(image, x, y);
                uint8 *out = &rgb[3 * ((size_t)y * a.width + x)];
                out[0] = (uint8)((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
                out[1] = (uint8)((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
                out[2] = (uint8)((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            }
        XDestroyImage(image);
        return rgb;
    }

    // Asks the window to close as a window manager's close button does.
    void CloseWindow()
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = Main;
        e.xclient.message_type = XInternAtom(XDisplay, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)XInternAtom(XDisplay, "WM_DELETE_WINDOW", False);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(XDisplay, Main, False, NoEventMask, &e);
        XSync(XDisplay, False);
    }

    std::string Folder, DisplayName;
    pid_t Server = -1, Program = -1;
    Display *XDisplay = nullptr;
    Window Main = 0;
};

TEST_F(WindowOnXvfb, ShowsTheCartridgeAndClosesInOrder)
{
    const std::string rom = "../shared/testroms/HelloWorld/HelloWorld.sfc";
    uint32 refWidth = 0, refHeight = 0;
    std::vector<uint8> reference;
    ASSERT_TRUE(ReadPicture("../shared/testroms/HelloWorld/HelloWorld.png", refWidth, refHeight, reference));
    StartProgram(rom);
    if (HasFatalFailure())
        return;

    // The picture settles within 300 frames; the window shows it scaled to
    // the window-size row (twice the size), centred in the client area.
    std::string why = "no picture";
    const auto end = Clock::now() + std::chrono::seconds(30);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    do {
        int width, height;
        const std::vector<uint8> shot = Capture(&width, &height);
        const int pictureWidth = (int)refWidth * 2, pictureHeight = (int)refHeight * 2;
        const int left = (width - pictureWidth) / 2, top = (height - pictureHeight) / 2;
        if (shot.empty() || left < 0 || top < 0) {
            why = "window " + std::to_string(width) + "x" + std::to_string(height) + " is smaller than the picture";
        } else {
            // Scaled back to the reference's size, one window pixel per
            // picture pixel.
            why = CompareWithReference(reference, refWidth, refHeight, true, [&](uint32 x, uint32 y, uint32 c[3]) {
                const uint8 *p = &shot[3 * ((size_t)(top + 2 * (int)y) * width + left + 2 * (int)x)];
                for (int k = 0; k < 3; k++)
                    c[k] = p[k] >> 3;
                return (uint32)p[0] << 16 | (uint32)p[1] << 8 | p[2];
            });
        }
        if (why.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    } while (Clock::now() < end);
    EXPECT_EQ(why, "") << ReadFile(Folder + "/program.log");

    CloseWindow();
    int status = 0;
    ASSERT_TRUE(WaitFor(Program, 20000, &status)) << "the program did not end";
    Program = -1;
    const std::string log = ReadFile(Folder + "/program.log");
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;

    // The exit sequence, in its order.
    constexpr const char *STEPS[] = {
        "exit: save battery RAM", "exit: save cheats", "exit: close audio tracks", "exit: stop movie",
        "exit: wait for the timer callbacks", "exit: stop timers", "exit: save configuration",
        "exit: shut down the core",
    };
    size_t at = 0;
    for (const char *step : STEPS) {
        const size_t found = log.find(step, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << log;
        if (found != std::string::npos)
            at = found;
    }
}

}  // namespace

// The desktop program's cost in its window: the share of one processor core
// it uses while it runs a cartridge at the game's own frame rate on a virtual
// X display, and the frames it ran and drew meanwhile.
//
//   window_bench PROGRAM CARTRIDGE [SECONDS]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "x_session.h"

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: window_bench PROGRAM CARTRIDGE [SECONDS]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const int seconds = argc > 3 ? std::max(1, atoi(argv[3])) : 10;
    const char *tmp = getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamrikov-bench-XXXXXX";
    if (!mkdtemp(folder.data()))
        return 1;
    int result = 1;
    {
        xsession::Session x;
        const std::string copy = folder + "/" + fs::path(argv[2]).filename().string();
        fs::copy_file(argv[2], copy);
        // Measured without the developer's trace the window tests turn on.
        if (!x.StartDisplay(folder) ||
            !x.StartProgram(fs::absolute(argv[1]).string(), copy, {{"TAMRIKOV_DIAGNOSTICS", ""}})) {
            fprintf(stderr, "%s\n", x.Error.c_str());
        } else {
            // The cartridge loads and the first frames settle before measuring.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            const double cpu0 = x.ProgramCpuSeconds();
            const auto t0 = xsession::Clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(seconds));
            const double cpu = x.ProgramCpuSeconds() - cpu0;
            const double wall = std::chrono::duration<double>(xsession::Clock::now() - t0).count();
            x.CloseWindow();
            int status = 0;
            const bool ended = x.WaitForExit(20000, &status);
            const std::string log = xsession::ReadFile(x.LogPath());
            unsigned long long run = 0, drawn = 0;
            unsigned ms = 0;
            const size_t at = log.find("frames: ");
            if (getenv("WINDOW_BENCH_LOG"))
                fputs(log.c_str(), stderr);
            if (at != std::string::npos)
                sscanf(log.c_str() + at, "frames: %llu run, %llu drawn in %u ms", &run, &drawn, &ms);
            printf("window: %.1f%% of one core over %.1f s; %.1f frames run and %.1f drawn a second%s\n",
                   100.0 * cpu / wall, wall, ms ? run * 1000.0 / ms : 0.0, ms ? drawn * 1000.0 / ms : 0.0,
                   ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : " (did not end cleanly)");
            result = 0;
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return result;
}

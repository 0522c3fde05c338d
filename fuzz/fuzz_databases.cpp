// The per-game database readers over arbitrary file contents: every text
// stays inside its field and ends there, code sets hold at most their writes,
// all inside the work RAM.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "codes.h"
#include "databases.h"
#include "romname.h"
#include "settings.h"

namespace {

// Stays empty until the first input has made the scratch folder, so it also marks whether setup
// has run.
std::string Folder;

void RemoveFolder() {
    // The error code overload keeps a failed removal from throwing during exit.
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
}

// Mode "wb" truncates, so nothing of the previous input remains. A file that can't be opened
// aborts the run.
void WriteFile(const char *name, const uint8_t *data, size_t size) {
    FILE *f = fopen((Folder + "/" + name).c_str(), "wb");
    if (!f)
        abort();
    fwrite(data, 1, size, f);
    fclose(f);
}

// N comes from the array's own type, so the search for the terminator never reads past the field.
template <size_t N>
void CheckEnds(const char (&text)[N]) {
    if (!memchr(text, 0, N))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (Folder.empty()) {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamrikov-fuzz-databases-XXXXXX";
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
        if (!mkdtemp(pattern.data()))
            abort();
        Folder = pattern;
        atexit(RemoveFolder);
        snprintf(GameDatabaseFolder, sizeof GameDatabaseFolder, "%s", Folder.c_str());
    }
    RomNameInfo.Crc32 = 0;
    ExtraSettings.UseIniDatabases = 1;
    // The same bytes go under all three names, so one input exercises all three readers.
    WriteFile("TOV_DB.ini", data, size);
    WriteFile("TOV_CHT.ini", data, size);
    WriteFile("TOV_USER.ini", data, size);
    LoadGameInfoDatabase();
    LoadCheatDatabase();
    LoadUserGameSettings();
    CheckEnds(GameInfo.Title);
    CheckEnds(GameInfo.GameCode);
    CheckEnds(GameInfo.Maker);
    CheckEnds(GameInfo.Work);
    for (const auto &m : GameInfo.Messages)
        CheckEnds(m);
    for (const auto &t : GameInfo.Tips)
        CheckEnds(t);
    for (const UserCodeSet &set : UserCodeSets) {
        CheckEnds(set.Name);
        // Kind 0 may have no writes, but a set of kind 1 to 3 must hold at least one.
        if (set.Count > MAX_USER_CODES_PER_SET || set.Kind > 3 || (set.Kind && !set.Count))
            __builtin_trap();
        for (uint32 i = 0; i < set.Count; i++)
            if (set.Offsets[i] > 0x1FFFF)
                __builtin_trap();
    }
    return 0;
}

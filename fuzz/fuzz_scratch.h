// The readers under test take paths: each fuzz input goes through a scratch
// file of the process, removed when the fuzzer exits.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

struct FuzzScratchFile {
    std::string Path;
    explicit FuzzScratchFile(const char *suffix)
        : Path(Folder() + "/tamrikov-fuzz-" + std::to_string(getpid()) + suffix) {}
    ~FuzzScratchFile() { unlink(Path.c_str()); }

    static std::string Folder()
    {
        const char *tmp = std::getenv("TMPDIR");
        return tmp && *tmp ? tmp : "/tmp";
    }

    // Replaces the file's contents with the input; false when it can't be written.
    bool Write(const uint8_t *data, size_t size) const
    {
        FILE *f = std::fopen(Path.c_str(), "wb");
        if (!f)
            return false;
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
        return true;
    }
};

// Making file writes fail in a process that may run as root, where a
// read-only folder or mode 000 stops nothing: while a FileSizeLimit lives,
// no file of this process can grow past `bytes` (the write fails with EFBIG,
// as on a full disk), and the signal that would end the process is ignored.
#pragma once
#include <csignal>
#include <sys/resource.h>

struct FileSizeLimit {
    rlimit Before{};
    void (*Handler)(int) = SIG_DFL;
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &Before);
        Handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &Before);
        std::signal(SIGXFSZ, Handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
};

// A folder of the test's own under $TMPDIR (testfolder::Folder), as a path:
// empty when the test starts, removed with everything in it when it ends.
#pragma once
#include <filesystem>
#include <stdexcept>

#include "test_folder.h"

class ScratchFolder {
    testfolder::Folder Owned;

public:
    std::filesystem::path Root;

    ScratchFolder() : Root(Owned.Path)
    {
        if (Owned.Path.empty())
            throw std::runtime_error("no folder of the test's own under TMPDIR");
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
};

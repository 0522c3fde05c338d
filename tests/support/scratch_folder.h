// A folder of the test's own under the temporary directory: empty when the
// test starts, removed with everything in it when the test ends.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class ScratchFolder {
public:
    std::filesystem::path Root;

    explicit ScratchFolder(const char *prefix)
    {
        Root = std::filesystem::temp_directory_path() /
               (std::string(prefix) + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Root);
        std::filesystem::create_directories(Root);
    }
    ~ScratchFolder() { std::filesystem::remove_all(Root); }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
};

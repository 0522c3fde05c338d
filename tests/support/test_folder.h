// Every test writes only inside a folder of its own under $TMPDIR: empty when
// the test first asks for it and removed, with all it holds, when the test
// ends, so nothing is left for another test, another process or a later run.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testfolder {

// A new empty folder under $TMPDIR named after the running test; the caller
// removes it (see Folder). Empty string when none could be made.
inline std::string Make()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string name = "tamrikov";
    const ::testing::UnitTest *unit = ::testing::UnitTest::GetInstance();
    if (const ::testing::TestInfo *info = unit->current_test_info())
        name += std::string("-") + info->test_suite_name() + "." + info->name();
    else if (const ::testing::TestSuite *suite = unit->current_test_suite())
        name += std::string("-") + suite->name();
    for (char &c : name)
        if (c == '/' || c == ' ')
            c = '_';
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name.substr(0, 120) + "-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

inline void Remove(std::string &path)
{
    std::error_code ec;
    if (!path.empty())
        std::filesystem::remove_all(path, ec);
    path.clear();
}

// A folder owned by one scope.
struct Folder {
    std::string Path = Make();
    Folder() = default;
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    ~Folder() { Remove(Path); }
    std::string File(const std::string &name) const { return Path + "/" + name; }
};

// The names in a folder, sorted.
inline std::vector<std::string> Entries(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string &CurrentPath()
{
    static std::string path;
    return path;
}

// The running test's own folder, made on first use.
inline const std::string &Path()
{
    std::string &path = CurrentPath();
    if (path.empty())
        path = Make();
    return path;
}

inline std::string File(const std::string &name) { return Path() + "/" + name; }

// Removes the current folder when its test (or, for a folder asked for
// outside a test, its suite) ends.
class RemoveAtEnd : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override { Remove(CurrentPath()); }
    void OnTestSuiteEnd(const ::testing::TestSuite &) override { Remove(CurrentPath()); }
    void OnTestProgramEnd(const ::testing::UnitTest &) override { Remove(CurrentPath()); }
};

inline const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RemoveAtEnd);
    return true;
}();

} // namespace testfolder

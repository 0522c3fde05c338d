/*
 * Loads and saves the folder's configuration once from inside that folder, between the set-up and
 * tear-down of the records, and reports the first thing that went wrong as text.
 */
#include "our_reader.h"

#include <unistd.h>

#include "config.h"
#include "desktop_fixture.h"

namespace {

// The records as the program sets them up, put back afterwards.
struct Records : FrontEndRecords {
    // The empty body makes the fixture a concrete class, so it can be driven by hand here.
    void TestBody() override {}
    using FrontEndRecords::SetUp;
    using FrontEndRecords::TearDown;
};

}  // namespace

std::string ReadAndWriteWithOurReader(const std::string &folder)
{
    KeepGlobals kept{Keep(PortOptions), Keep(SaveFolder), Keep(ScreenshotFolder), Keep(SpcFolder),
                     Keep(ConfigState), Keep(StartDirectory)};
    Records records;
    records.SetUp();
    char cwd[4096] = "";
    if (!getcwd(cwd, sizeof cwd) || chdir(folder.c_str()) != 0)
        return "cannot enter " + folder;
    StartDirectory[0] = 0;
    const std::string ini = folder + "/tamrikov.ini";
    LoadConfigFileFor((folder + "/tamrikov.exe").c_str());
    std::string why;
    // Saving waits until the load has settled on exactly this file.
    if (ConfigState.ConfigDisabled || ConfigState.ConfigFilePath != ini)
        why = "our reader did not take " + ini;
    else
        SaveConfigFile();
    if (chdir(cwd) != 0 && why.empty())
        why = "cannot go back to " + std::string(cwd);
    records.TearDown();
    return why;
}

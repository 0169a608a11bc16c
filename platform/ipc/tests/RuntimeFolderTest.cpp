/*
 * Runs RuntimeFolder with the environment pointed at fresh temporary folders and checks which
 * folder it picks, the mode it leaves and what it refuses. Each test sets XDG_RUNTIME_DIR, and
 * TMPDIR where the fallback is meant, through EnvironmentSetting, which puts the old values back.
 * The environment belongs to the whole process, so these tests must not run on parallel threads.
 */
#include "ipc/SingleInstance.h"
#include "TestFolder.h"

#include <testcases/TestCases.h>

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ipc::testing::TestFolder;

// Sets or clears an environment variable for one test.
class EnvironmentSetting
{
public:
    EnvironmentSetting(const char *name, const std::optional<std::string> &value)
        : m_name(name)
    {
        // Copied at once, since setenv may invalidate the pointer; m_old without a value records
        // that the variable was unset, which differs from set but empty.
        if (const char *old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentSetting()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    EnvironmentSetting(const EnvironmentSetting &) = delete;
    EnvironmentSetting &operator=(const EnvironmentSetting &) = delete;

private:
    // Kept as a pointer, so the name must outlive the object, as the literals used here do.
    const char *m_name;
    std::optional<std::string> m_old;
};

mode_t permissions(const fs::path &path)
{
    struct stat status = {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

// Repeats the fallback name that chosenFolder builds; both must change together.
fs::path perUserFolder(const TestFolder &temp)
{
    return temp.path() / ("VTUploader-" + std::to_string(::getuid()));
}

TEST(RuntimeFolderTest, RuntimeDirectoryOfTheSessionIsUsed)
{
    TestFolder runtime;
    const EnvironmentSetting xdg("XDG_RUNTIME_DIR", runtime.path().string());
    EXPECT_EQ(ipc::RuntimeFolder(), runtime.path());
}

TEST(RuntimeFolderTest, WithoutRuntimeDirectoryAPrivatePerUserFolderIsMade)
{
    TestFolder temp;
    const EnvironmentSetting xdg("XDG_RUNTIME_DIR", std::nullopt);
    // temp is made before TMPDIR changes, because TestFolder asks for the temporary folder too;
    // destruction in reverse order restores the variable before removing the folder.
    const EnvironmentSetting tmpdir("TMPDIR", temp.path().string());
    EXPECT_EQ(ipc::RuntimeFolder(), perUserFolder(temp));
    EXPECT_EQ(permissions(perUserFolder(temp)), 0700u);
    // The second start finds and keeps the same folder.
    EXPECT_EQ(ipc::RuntimeFolder(), perUserFolder(temp));
}

TEST(RuntimeFolderTest, OpenPerUserFolderIsMadePrivate)
{
    TestFolder temp;
    const EnvironmentSetting xdg("XDG_RUNTIME_DIR", std::nullopt);
    const EnvironmentSetting tmpdir("TMPDIR", temp.path().string());
    // The umask narrows a new folder's mode, 0777 to 0755 under 022, so chmod sets the open mode
    // explicitly.
    fs::create_directory(perUserFolder(temp));
    ::chmod(perUserFolder(temp).c_str(), 0777);
    EXPECT_EQ(ipc::RuntimeFolder(), perUserFolder(temp));
    EXPECT_EQ(permissions(perUserFolder(temp)), 0700u);
}

struct PlantedCase
{
    const char *name;
    void (*plant)(const fs::path &folder, const fs::path &elsewhere);
};

const PlantedCase plantedCases[] = {
    // Another user's link would lead the lock and the sockets into a folder they control.
    {"LinkToAFolder", [](const fs::path &folder, const fs::path &elsewhere) {
         fs::create_directory_symlink(elsewhere, folder);
     }},
    {"DanglingLink", [](const fs::path &folder, const fs::path &elsewhere) {
         fs::create_symlink(elsewhere / "missing", folder);
     }},
    {"PlainFile", [](const fs::path &folder, const fs::path &) { std::ofstream(folder).put('x'); }},
};

class PlantedFolderTest : public testcases::TestWithCase<PlantedCase>
{
};

CASE_TEST(PlantedFolderTest, IsRefused)
{
    TestFolder temp;
    TestFolder elsewhere;
    const EnvironmentSetting xdg("XDG_RUNTIME_DIR", std::nullopt);
    const EnvironmentSetting tmpdir("TMPDIR", temp.path().string());
    GetParam().plant(perUserFolder(temp), elsewhere.path());
    EXPECT_THROW((void)ipc::RuntimeFolder(), platform::Error);
    // Had mkdir followed a planted link, something could show up here, such as the missing folder
    // of the dangling case.
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

INSTANTIATE_CASES(Planted, PlantedFolderTest, plantedCases,
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

} // namespace

/*
 * Loads a small plugin from the working folder and calls its export, then checks that an absent or
 * unloadable library gives nullopt.
 */
#include "plugins/Library.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

// The test library lies beside the test binary, which ctest runs in its own build folder.
const std::filesystem::path here = std::filesystem::current_path();

TEST(LibraryTest, CallsAnExportByName)
{
    const std::optional<plugins::Library> library = plugins::Library::load(here, "PluginsTestPlugin");
    ASSERT_TRUE(library.has_value()) << here;
    // Nothing compares this type with the export, so it must be kept equal to the plugin's
    // signature by hand.
    auto *add = library->function<std::int32_t(std::int32_t, std::int32_t)>("ADD_NUMBERS");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 40), 42);
    EXPECT_EQ(library->function<void()>("NO_SUCH_EXPORT"), nullptr);
}

TEST(LibraryTest, MissingOrBrokenLibraryIsAbsent)
{
    EXPECT_FALSE(plugins::Library::load(here, "NoSuchPlugin").has_value());
    // The library exists, but an empty folder is refused before any loading.
    EXPECT_FALSE(plugins::Library::load({}, "PluginsTestPlugin").has_value());

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "plugins-test-broken";
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the text is written before load
    // tries it.
    std::ofstream(folder / "libBroken.so") << "not a library";
    EXPECT_FALSE(plugins::Library::load(folder, "Broken").has_value());
    std::filesystem::remove_all(folder);
}

} // namespace

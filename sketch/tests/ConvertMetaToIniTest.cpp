/*
 * Runs a conversion of an older diagram file into sketch text through a library looked up in
 * core::ApplicationFolder, and checks success, a failed export and an absent library. Each test
 * gets a temporary folder with a source file and an empty target, then points the global
 * application folder to where the library is or is not. The destructor puts the global back for
 * later tests.
 */
#include "SketchTestSupport.h"

#include "sketch/ConvertMetaToIni.h"

#include <core/Misc_Funcs.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class ConvertMetaToIniTest : public sketchtest::SketchTest
{
protected:
    ConvertMetaToIniTest()
        : folder(fs::path(temporary.path().toStdString()))
        , source(folder / "KRV1.tmp")
        , target(folder / "KRV2.tmp")
    {
        std::ofstream(source, std::ios::binary) << "older diagram";
        // Opening the stream is enough to create the file with 0 bytes, which the last test relies
        // on.
        std::ofstream(target, std::ios::binary);
    }
    ~ConvertMetaToIniTest() override { core::ApplicationFolder = savedFolder; }

    // Members are initialised in declaration order, so the folder must stay above the paths built
    // from it.
    QTemporaryDir temporary;
    fs::path folder;
    fs::path source;
    fs::path target;
    fs::path savedFolder = core::ApplicationFolder;
};

TEST_F(ConvertMetaToIniTest, ConvertsThroughTheLibraryBesideTheProgram)
{
    // The test converter is built beside the test binary, which runs in its build folder.
    core::ApplicationFolder = fs::current_path();
    ASSERT_TRUE(sketch::ConvertMetaToIni(source, target, 48));

    sketch::SketchSurface converted;
    converted.LoadSketchText(sketchtest::fileText(target));
    ASSERT_EQ(converted.Objects().size(), 1U);
    // The 48 passed to the conversion comes back as a coordinate of the converted object.
    EXPECT_EQ(converted.Objects()[0]->RealPts[1].x(), 48);
}

TEST_F(ConvertMetaToIniTest, FailureOfTheExportIsReported)
{
    core::ApplicationFolder = fs::current_path();
    // The library is still found here, so the failure comes from the export.
    fs::remove(source);
    EXPECT_FALSE(sketch::ConvertMetaToIni(source, target, 48));
}

TEST_F(ConvertMetaToIniTest, WithoutTheLibraryNothingIsConverted)
{
    // This folder holds just the source and the target.
    core::ApplicationFolder = folder;
    EXPECT_FALSE(sketch::ConvertMetaToIni(source, target, 48));
    EXPECT_EQ(fs::file_size(target), 0U);
}

} // namespace

/*
 * Runs files::IniFile on small files in a temporary folder and checks both what it reads back and
 * the exact text it leaves on disk. Many tests start from settingsFile, whose odd spacing and
 * repeated section name must survive a write elsewhere in the file. A lookup that finds nothing
 * usable gives the caller's default, while a file that cannot be opened raises FileError and a
 * name or value that would break the line structure raises DamagedInputError. Write tests compare
 * the whole file, so a change to a line they did not address shows up as well.
 */
#include "files/IniFile.h"

#include <testcases/TestCases.h>

#include "TempFolder.h"

#include <text/Errors.h>

#include <gmock/gmock.h>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

// A file as the other programs leave it: CR LF, a comment, a line without "=", blanks around names
// and values, and a second section whose name differs only in case (the first one counts).
const std::string settingsFile = "; product settings\r\n"
                                 "[Paths]\r\n"
                                 "  Graphics Folder =  C:\\KRV\\Graphics  \r\n"
                                 "NoEqualsLine\r\n"
                                 "Zoom=120\r\n"
                                 "\r\n"
                                 "[Printing]\r\n"
                                 "Copies=$10\r\n"
                                 "Native=1\r\n"
                                 "Scale= 1.25\r\n"
                                 "Landed=03/07/2026\r\n"
                                 "Bad=12abc\r\n"
                                 "Name=Caf\xE9\r\n"
                                 "\r\n"
                                 "[paths]\r\n"
                                 "Zoom=999\r\n";

class IniFileTest : public TempFolderTest
{
protected:
    // Writes the sample on each call and returns its path. A test that needs two instances on one
    // file passes fileName() on to the second instead of calling this again.
    fs::path settings() const { return writeFile("Settings.ini", settingsFile); }
};

struct StringReadCase
{
    const char *section;
    const char *key;
    // "default" here means that the key must not be found, as the test passes that same word as
    // the fallback.
    const char *expected;
};

const StringReadCase stringReads[] = {
    {"Paths", "Graphics Folder", "C:\\KRV\\Graphics"}, // name and value trimmed
    {"PATHS", "graphics folder", "C:\\KRV\\Graphics"},
    {"paths", "Zoom", "120"}, // the first of two sections that differ in case
    {"Paths", "NoEqualsLine", "default"},
    {"Paths", "Copies", "default"}, // keys belong to their own section
    {"Missing", "Zoom", "default"},
    {"Printing", "name", "Caf\xE9"}, // cp1252 bytes as stored
};

class IniStringReadTest : public IniFileTest, public testcases::WithCase<StringReadCase>
{
};

CASE_TEST(IniStringReadTest, FindsSectionAndKeyWithoutRegardToCase)
{
    const files::IniFile ini(settings());
    EXPECT_EQ(ini.ReadString(GetParam().section, GetParam().key, "default"), GetParam().expected);
}

INSTANTIATE_CASES(StoredFile, IniStringReadTest, stringReads);

TEST_F(IniFileTest, ReadsTypedValuesWithTheirDefaults)
{
    const files::IniFile ini(settings());
    EXPECT_EQ(ini.ReadInteger("Printing", "Copies", 7), 16); // "$10" is hexadecimal
    // "12abc" begins with digits, yet the result is the default 7 and not 12: a value counts as a
    // number only as a whole.
    EXPECT_EQ(ini.ReadInteger("Printing", "Bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Printing", "Missing", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Printing", "Native", false));
    // The default is true here so that a bad value read as zero, and so as false, would fail the
    // test.
    EXPECT_TRUE(ini.ReadBool("Printing", "Bad", true));
    EXPECT_FALSE(ini.ReadBool("Printing", "Missing", false));
    // The stored value is " 1.25"; the blank after "=" must not make the number invalid.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Printing", "Scale", 0), 1.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Printing", "Bad", 2.5), 2.5);
    // The month comes first in the stored text, so 03/07/2026 is 7 March. The number counts days
    // from 30 December 1899.
    EXPECT_EQ(ini.ReadDate("Printing", "Landed", {}), text::TDateTime{46088}); // 2026-03-07
    EXPECT_EQ(ini.ReadDate("Printing", "Bad", text::TDateTime{5}), text::TDateTime{5});
}

TEST_F(IniFileTest, ListsSectionsKeysAndValues)
{
    const files::IniFile ini(settings());
    // Both spellings are listed, in file order, although a lookup by either name reaches the first
    // section alone.
    EXPECT_THAT(ini.ReadSections(), ElementsAre("Paths", "Printing", "paths"));
    // "NoEqualsLine" is left out because it has no value, and the keys keep their stored spelling
    // whatever the case of the section asked for.
    EXPECT_THAT(ini.ReadSection("PATHS"), ElementsAre("Graphics Folder", "Zoom"));
    // The pairs are put together from trimmed parts: the file has blanks around "=" and after the
    // folder, the result has none. Zoom is 120, not the 999 of the later "[paths]".
    EXPECT_THAT(ini.ReadSectionValues("paths"), ElementsAre("Graphics Folder=C:\\KRV\\Graphics", "Zoom=120"));
    EXPECT_TRUE(ini.ReadSection("Missing").empty());
}

TEST_F(IniFileTest, AWriteChangesOnlyItsLineAndKeepsCrLf)
{
    files::IniFile ini(settings());
    // Section and key are found without regard to case, and the line keeps its stored spelling:
    // the result is "Copies=3", not "copies=3".
    ini.WriteString("PRINTING", "copies", "3");
    // A new key goes after the last line of its section that is not blank, so "Width=-5" follows
    // "Zoom=120" and the empty line still parts it from "[Printing]".
    ini.WriteInteger("Paths", "Width", -5);
    // A section that does not exist yet is added at the end of the file, without a blank line
    // before it; true is stored as 1.
    ini.WriteBool("Options", "Native", true);
    EXPECT_EQ(readFile(ini.fileName()), "; product settings\r\n"
                                        "[Paths]\r\n"
                                        "  Graphics Folder =  C:\\KRV\\Graphics  \r\n"
                                        "NoEqualsLine\r\n"
                                        "Zoom=120\r\n"
                                        "Width=-5\r\n"
                                        "\r\n"
                                        "[Printing]\r\n"
                                        "Copies=3\r\n"
                                        "Native=1\r\n"
                                        "Scale= 1.25\r\n"
                                        "Landed=03/07/2026\r\n"
                                        "Bad=12abc\r\n"
                                        "Name=Caf\xE9\r\n"
                                        "\r\n"
                                        "[paths]\r\n"
                                        "Zoom=999\r\n"
                                        "[Options]\r\n"
                                        "Native=1\r\n");
}

TEST_F(IniFileTest, ALineFeedFileStaysLineFeed)
{
    files::IniFile ini(writeFile("Unix.ini", "[A]\nx=1\n"));
    // The added line takes the line ending the file already has. A CR LF here would leave the file
    // with mixed endings.
    ini.WriteString("a", "y", "2");
    EXPECT_EQ(readFile(ini.fileName()), "[A]\nx=1\ny=2\n");
}

TEST_F(IniFileTest, ANewFileIsWrittenWithCrLf)
{
    files::IniFile ini(folder() / "New.ini");
    ini.WriteFloat("Scale", "Factor", 1.5);
    // A large number is written with a bare exponent, "1E20", without a plus sign or padding
    // zeros.
    ini.WriteFloat("Scale", "Huge", 1e20);
    // The fraction .75 is the time of day, 18:00. WriteDate drops it and stores the day alone.
    ini.WriteDate("Scale", "Day", text::TDateTime{46088.75});
    EXPECT_EQ(readFile(ini.fileName()), "[Scale]\r\nFactor=1.5\r\nHuge=1E20\r\nDay=03/07/2026\r\n");
}

TEST_F(IniFileTest, AWriteIsSeenByAnotherInstanceAtOnce)
{
    files::IniFile writer(settings());
    const files::IniFile reader(writer.fileName());
    // This read comes before the writes on purpose: a reader that kept what it loaded here would
    // still answer "$10" below.
    EXPECT_EQ(reader.ReadString("Printing", "Copies", ""), "$10");
    writer.WriteString("Printing", "Copies", "2");
    // A whole new section must reach the reader too, not just a changed value in a section it has
    // already seen.
    writer.WriteString("Fresh", "Key", "Value");
    EXPECT_EQ(reader.ReadString("printing", "COPIES", ""), "2");
    EXPECT_EQ(reader.ReadString("fresh", "key", ""), "Value");
}

TEST_F(IniFileTest, ErasesSectionsAndDeletesKeys)
{
    files::IniFile ini(writeFile("Small.ini", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[C]\r\nw=4\r\n"));
    ini.DeleteKey("a", "X");
    // The header goes together with its keys, up to the next header, so "[C]" follows straight
    // after "y=2".
    ini.EraseSection("b");
    // Deleting a key that is not there is no error and leaves "[C]" as it was.
    ini.DeleteKey("C", "missing");
    EXPECT_EQ(readFile(ini.fileName()), "[A]\r\ny=2\r\n[C]\r\nw=4\r\n");
}

TEST_F(IniFileTest, AMissingFileReadsAsEmptyAndStaysMissing)
{
    files::IniFile ini(folder() / "Missing.ini");
    EXPECT_EQ(ini.ReadString("A", "x", "default"), "default");
    EXPECT_TRUE(ini.ReadSections().empty());
    // Removing something from a missing file has nothing to do and must not create an empty file
    // on the way.
    ini.EraseSection("A");
    ini.DeleteKey("A", "x");
    EXPECT_FALSE(fs::exists(ini.fileName()));
}

TEST_F(IniFileTest, ALineBreakInAValueIsRefusedAndTheFileKept)
{
    files::IniFile ini(settings());
    // Written as given, this value would end the Zoom line and start another "[Printing]" section
    // with a Copies key of its own.
    EXPECT_THROW(ini.WriteString("Paths", "Zoom", "1\r\n[Printing]\r\nCopies=99"), platform::DamagedInputError);
    EXPECT_THROW(ini.WriteString("Paths", "Zo\nom", "1"), platform::DamagedInputError);
    // A key with "=" in it would give the line "Zoom=2=1", which no longer shows where the name
    // ends.
    EXPECT_THROW(ini.WriteString("Paths", "Zoom=2", "1"), platform::DamagedInputError);
    // Compared after all three refusals, so none of them may have written a part of its text
    // before throwing.
    EXPECT_EQ(readFile(ini.fileName()), settingsFile);
}

TEST_F(IniFileTest, AFileThatCannotBeReadOrWrittenRaisesAnErrorNamingIt)
{
    // A folder in the file's place cannot be read or written, whoever runs the test.
    const fs::path blocked = folder() / "Blocked.ini";
    fs::create_directory(blocked);
    // The parent folder is missing as well; the write must report that and not pass silently.
    const fs::path unreachable = folder() / "NoSuchFolder" / "UserP.ini";
    // Runs the action and expects a FileError whose text contains the path. An exception of
    // another type is not caught here and so fails the test.
    const auto expectFileError = [](const auto &action, const fs::path &named) {
        try {
            action();
            ADD_FAILURE() << "no error for " << named;
        } catch (const platform::FileError &error) {
            EXPECT_THAT(error.what(), HasSubstr(named.string()));
        }
    };
    // Reading must throw here and not return the default, unlike the read of a file that does not
    // exist.
    expectFileError([&] { (void)files::IniFile(blocked).ReadString("A", "x", ""); }, blocked);
    expectFileError([&] { files::IniFile(blocked).WriteString("A", "x", "1"); }, blocked);
    expectFileError([&] { files::IniFile(unreachable).WriteString("A", "x", "1"); }, unreachable);
}

} // namespace

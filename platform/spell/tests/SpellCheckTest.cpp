/*
 * Checks the word lookup against the installed English dictionary and user dictionaries in
 * temporary folders. The table-driven cases write a user dictionary first and then build a
 * checker, which reads it once on construction. The remaining tests cover suggestions and what
 * survives from one checker to the next.
 */
#include "spell/SpellCheck.h"

#include <testcases/TestCases.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Reads in binary so that the CR LF endings can be compared byte for byte. A missing file reads as
// empty text.
std::string fileText(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct WordCase
{
    const char *word;
    bool correct;
};

// USERDCT.TXT of these tests holds "Plovex" and "Quillstead" (CR LF lines) and "Caf\xe9" (Windows-1252).
const WordCase wordCases[] = {
    {"claim", true},
    {"Receive", true},
    {"recieve", false},
    {"Plovex", true},     // from the user dictionary
    {"Quillstead", true}, // the last line ends the file with CR LF too
    {"Plovexx", false},
    {"Caf\u00e9", true}, // a Windows-1252 byte of the user dictionary read as its character
};

class SpellWordTest : public testcases::TestWithCase<WordCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test builds its checker.
        std::ofstream(spell::userDictionaryFile(folder()), std::ios::binary) << "Plovex\r\nQuillstead\r\nCaf\xe9\r\n";
    }
    std::filesystem::path folder() const { return m_folder.path().toStdString(); }

    QTemporaryDir m_folder;
};

CASE_TEST(SpellWordTest, KnowsTheEnglishAndTheUsersWords)
{
    const spell::SpellChecker checker(folder());
    EXPECT_EQ(checker.isCorrect(QString::fromUtf8(GetParam().word)), GetParam().correct) << GetParam().word;
}

INSTANTIATE_CASES(Dictionaries, SpellWordTest, wordCases);

TEST(SpellCheckerTest, SuggestsTheEnglishWord)
{
    QTemporaryDir folder;
    // The folder holds no user dictionary, so this also shows that construction succeeds without
    // one.
    const spell::SpellChecker checker(folder.path().toStdString());
    EXPECT_TRUE(checker.suggestions(QStringLiteral("recieve")).contains(QStringLiteral("receive")));
}

TEST(SpellCheckerTest, AddedWordsOutliveTheSessionIgnoredOnesDoNot)
{
    QTemporaryDir claims;
    // This folder does not exist yet; addWord has to create it.
    const std::filesystem::path editor = std::filesystem::path(claims.path().toStdString()) / "editor";
    {
        spell::SpellChecker checker(editor);
        checker.addWord(QStringLiteral("Zorblax"));
        checker.ignoreAll(QStringLiteral("Grumbleton"));
        EXPECT_TRUE(checker.isCorrect(QStringLiteral("Zorblax")));
        EXPECT_TRUE(checker.isCorrect(QStringLiteral("Grumbleton")));
    }
    EXPECT_EQ(fileText(editor / "USERDCT.TXT"), "Zorblax\r\n");
    // A second checker stands for the next session: it has only the file to learn from, so the
    // ignored word is unknown again.
    const spell::SpellChecker later(editor);
    EXPECT_TRUE(later.isCorrect(QStringLiteral("Zorblax")));
    EXPECT_FALSE(later.isCorrect(QStringLiteral("Grumbleton")));
}

} // namespace

// Spell checking for the programs' rich-text editors: hunspell's "English" dictionary (en_US)
// beside a user dictionary, "USERDCT.TXT" in the claims database's "editor" folder, that the words
// a user adds are written to (one word a line, Windows-1252). The spelling dialog walks a document
// from its start; the pop-up menu offers the choices for one word.
#pragma once

#include <QStringList>

#include <filesystem>
#include <memory>
#include <set>

class QPoint;
class QTextEdit;

namespace spell {

// The user dictionary inside a dictionary folder.
[[nodiscard]] std::filesystem::path userDictionaryFile(const std::filesystem::path &dictionaryFolder);

class SpellChecker
{
public:
    // Loads the English dictionary and the folder's user dictionary (which may be missing).
    // Raises platform::FileError when the English dictionary cannot be loaded.
    explicit SpellChecker(std::filesystem::path dictionaryFolder);
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    [[nodiscard]] bool isCorrect(const QString &word) const;
    [[nodiscard]] QStringList suggestions(const QString &word) const;
    // Accepted for as long as this checker lives.
    void ignoreAll(const QString &word);
    // Accepted from now on, here and in every later session: the word is appended to the user
    // dictionary (folder created when missing). Raises platform::FileError when it cannot be.
    void addWord(const QString &word);

private:
    struct Dictionary;
    std::unique_ptr<Dictionary> m_dictionary;
    std::filesystem::path m_folder;
    std::set<QString> m_ignored;
};

enum class CheckResult
{
    Completed,
    Cancelled
};

// The spelling dialog ("SpellDialog", shown through dialogs::showModal) for each misspelt word of
// the editor's document from its start, the word selected in the editor: "Ignore" (the default),
// "Ignore All", "Change" (to the "ChangeTo" text), "Add" and "Cancel", which ends the check.
CheckResult checkSpelling(QTextEdit &editor, SpellChecker &checker);

// What the user made of the word under the pop-up menu.
enum class WordChoice
{
    NoWord, // no misspelt word at the point: no menu
    Dismissed,
    Replaced,
    Ignored,
    Added
};

// The pop-up menu ("SpellPopupMenu") for the misspelt word at a point of the editor's viewport:
// its suggestions, "Ignore All" and "Add to Dictionary".
WordChoice showSpellPopup(QTextEdit &editor, const QPoint &viewportPoint, SpellChecker &checker);

} // namespace spell

/*
 * Answers whether a word is spelt correctly by asking hunspell, after a set of words ignored for
 * the session. The constructor loads the system's English dictionary and then feeds the user's own
 * words into the same hunspell handle, so one lookup covers both. Adding a word extends the file
 * and the handle together, while ignoring one touches the set alone. Each word crosses to hunspell
 * through the dictionary's encoding, which must be known before the first word is passed.
 */
#include "spell/SpellCheck.h"

#include <files/Paths.h>
#include <text/Encoding.h>
#include <text/Errors.h>

#include <hunspell.h>

#include <fstream>
#include <string>

namespace spell {

namespace {

// The "English" dictionary as the system's hunspell-en-us package installs it.
constexpr const char *EnglishDictionary = "/usr/share/hunspell/en_US";
constexpr const char *UserDictionaryName = "USERDCT.TXT";

} // namespace

struct SpellChecker::Dictionary
{
    struct Destroy
    {
        void operator()(Hunhandle *hunspell) const { Hunspell_destroy(hunspell); }
    };
    // Owns the hunspell handle. A failed Hunspell_create leaves it null, and unique_ptr then skips
    // Destroy.
    std::unique_ptr<Hunhandle, Destroy> handle;
    bool utf8 = true;

    // The dictionary's own encoding: en_US is UTF-8, older dictionaries Latin-1.
    [[nodiscard]] QByteArray encode(const QString &word) const { return utf8 ? word.toUtf8() : word.toLatin1(); }
    [[nodiscard]] QString decode(const char *word) const
    {
        return utf8 ? QString::fromUtf8(word) : QString::fromLatin1(word);
    }
};

std::filesystem::path userDictionaryFile(const std::filesystem::path &dictionaryFolder)
{
    // Written by the product on Windows, the file may be named in any letter case.
    return files::resolvePath(dictionaryFolder, UserDictionaryName);
}

SpellChecker::SpellChecker(std::filesystem::path dictionaryFolder)
    : m_dictionary(std::make_unique<Dictionary>())
    , m_folder(std::move(dictionaryFolder))
{
    const std::string stem = EnglishDictionary;
    // Hunspell_create accepts missing files and then knows no word at all: test first.
    if (!std::filesystem::exists(stem + ".aff") || !std::filesystem::exists(stem + ".dic"))
        throw platform::FileError("The English dictionary " + stem + ".dic is missing");
    m_dictionary->handle.reset(Hunspell_create((stem + ".aff").c_str(), (stem + ".dic").c_str()));
    if (!m_dictionary->handle)
        throw platform::FileError("Cannot load the English dictionary " + stem + ".dic");
    // Must precede the loop below, because encode() picks the bytes for each user word by this
    // flag.
    m_dictionary->utf8 = std::string(Hunspell_get_dic_encoding(m_dictionary->handle.get())) == "UTF-8";

    // A missing file leaves the stream failed, so the loop reads nothing and the English words
    // stand alone.
    std::ifstream words(userDictionaryFile(m_folder), std::ios::binary);
    std::string line;
    while (std::getline(words, line)) {
        // The stream is binary and getline stops at LF, so "Plovex\r\n" arrives as "Plovex\r" and
        // would never match the typed word.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            Hunspell_add(m_dictionary->handle.get(), m_dictionary->encode(text::toQString(line)).constData());
    }
}

// Defined here because unique_ptr can delete Dictionary only where the type is complete.
SpellChecker::~SpellChecker() = default;

bool SpellChecker::isCorrect(const QString &word) const
{
    if (m_ignored.contains(word))
        return true;
    return Hunspell_spell(m_dictionary->handle.get(), m_dictionary->encode(word).constData()) != 0;
}

QStringList SpellChecker::suggestions(const QString &word) const
{
    char **list = nullptr;
    const int count = Hunspell_suggest(m_dictionary->handle.get(), &list, m_dictionary->encode(word).constData());
    QStringList found;
    for (int index = 0; index < count; ++index)
        found.append(m_dictionary->decode(list[index]));
    // Hunspell allocated the list, so it frees it, after decode() has copied the strings.
    Hunspell_free_list(m_dictionary->handle.get(), &list, count);
    return found;
}

void SpellChecker::ignoreAll(const QString &word)
{
    // The match is exact, letter case included.
    m_ignored.insert(word);
}

void SpellChecker::addWord(const QString &word)
{
    std::error_code ignored;
    std::filesystem::create_directories(m_folder, ignored);
    const std::filesystem::path file = userDictionaryFile(m_folder);
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << text::fromQString(word) << "\r\n";
    // A folder that could not be created also shows up here, as a failed stream. Raising before
    // Hunspell_add keeps an unsaved word from being accepted.
    if (!out.flush())
        throw platform::FileError("Cannot write the user dictionary " + file.string());
    Hunspell_add(m_dictionary->handle.get(), m_dictionary->encode(word).constData());
}

} // namespace spell

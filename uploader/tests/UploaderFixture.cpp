/*
 * Gives each test its own temporary folder holding a claims database built from settings-db.json,
 * a program folder, a data folder and an alias file that points at that database. Construction
 * aims process-wide settings at these folders and clears the machine user; destruction closes what
 * was opened and clears or restores the redirected settings. One offscreen QApplication serves the
 * whole process.
 */
#include "UploaderFixture.h"

#include "uploader/Settings.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/Misc_Funcs.h>
#include <db/Catalogue.h>

#include <QApplication>

#include <fstream>
#include <iterator>

namespace uploadertest {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Qt reads the platform name while QApplication is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "uploader_tests";
    static char *argv[] = {name, nullptr};
    // Lives until the process ends: widgets of later tests need it.
    static QApplication *application = new QApplication(argc, argv);
    (void)application;
}

std::string fileBytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path &file, const std::string &bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes can be read back on
    // return.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

EnvironmentSetting::EnvironmentSetting(const char *name, const fs::path &value)
    : m_name(name)
{
    // An unset variable leaves m_previous empty, so the destructor unsets it again instead of
    // leaving an empty value.
    if (qEnvironmentVariableIsSet(name))
        m_previous = qgetenv(name);
    qputenv(name, QByteArray::fromStdString(value.string()));
}

EnvironmentSetting::~EnvironmentSetting()
{
    if (m_previous)
        qputenv(m_name, *m_previous);
    else
        qunsetenv(m_name);
}

// The tool scrubs the fixture's password ("Ab") from everything it writes, paths included: a folder
// whose random name happened to hold it would come back scrubbed where a test expects its path.
static std::unique_ptr<QTemporaryDir> folderWithoutThePassword()
{
    for (;;) {
        // A rejected folder is deleted as its pointer goes out of scope.
        auto folder = std::make_unique<QTemporaryDir>();
        if (!folder->path().contains(QStringLiteral("Ab")))
            return folder;
    }
}

UploaderTest::UploaderTest()
    : m_folder(folderWithoutThePassword())
    , m_journalFolder(db::journalFolder())
{
    ensureApplication();
    core::RegisterClaimTables();
    claimdb::BuildOptions options;
    options.catalogue = db::describedDefinition;
    claimdb::buildFromFile(fs::path(UPLOADER_FIXTURE_DIR) / "settings-db.json", database(), options);
    fs::create_directories(programFolder());
    fs::create_directories(dataFolder());
    writeFile(aliasFile(), aliasFileNaming(database()));
    core::ApplicationFolder = programFolder();
    m_dataHome.emplace("XDG_DATA_HOME", dataFolder());
    uploader::MachineUserName.clear();
    uploader::MachineUID = 0;
    uploader::MachineAccessLevel = 0;
}

UploaderTest::~UploaderTest()
{
    // Runs before the members are destroyed, while the temporary folder and XDG_DATA_HOME are
    // still in place.
    uploader::CloseUserSettings();
    uploader::ReleasePrivateDir();
    core::clearAliases();
    core::ApplicationFolder.clear();
    db::setJournalFolder(m_journalFolder);
}

fs::path UploaderTest::root() const
{
    return fs::path(m_folder->path().toStdString());
}

std::string UploaderTest::aliasFileNaming(const fs::path &folder)
{
    return "[BDEAlias]\r\nKRVClaimsDB=" + folder.string() + "\r\n";
}

} // namespace uploadertest

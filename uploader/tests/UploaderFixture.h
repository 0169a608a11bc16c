// What the uploader's tests share: each test gets its own folder holding a claims database written
// by claimdb from fixtures/settings-db.json ("db": CONTROL.DB and UserP.ini), the program's folder
// with its DBAlias.ini naming that database ("program", core::ApplicationFolder), and the user's
// data folder where Varentis.ini lands ("data", XDG_DATA_HOME). Message boxes are scripted; the
// machine user, aliases, caches and journal folder are reset afterwards.
//
// UserP.ini of the fixture, by section: MANAGER has a login and only DEFVTURLV2; Estimator1 has
// nothing; ESTIMATOR2 has login "est2-login", password "Ab" in code form ("27;234;"), VTURLV2 and
// CheckMinutes 15; BROKEN has a damaged password code "12;x4;7;". CONTROL.DB lists MANAGER (1, 10),
// Estimator1 (5, 1), ESTIMATOR2 (7, 3), BROKEN (9, 1) as UserName (UserID, AccessLevel).
#pragma once

#include <dialogs/MessageBox.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace dialogs {

// A box in a test's failure report: its style, caption and text.
inline void PrintTo(const Message &message, std::ostream *out)
{
    *out << styleName(message.style) << " box \"" << message.caption << "\": " << message.text;
}

} // namespace dialogs

namespace uploadertest {

namespace fs = std::filesystem;

// One offscreen QApplication for the binary, made when a test first needs it.
void ensureApplication();

std::string fileBytes(const fs::path &file);
void writeFile(const fs::path &file, const std::string &bytes);

// An environment variable set for the life of the object, then put back as it was.
class EnvironmentSetting
{
public:
    EnvironmentSetting(const char *name, const fs::path &value);
    ~EnvironmentSetting();
    EnvironmentSetting(const EnvironmentSetting &) = delete;
    EnvironmentSetting &operator=(const EnvironmentSetting &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_previous;
};

class UploaderTest : public testing::Test
{
protected:
    UploaderTest();
    ~UploaderTest() override;

    fs::path root() const;
    fs::path database() const { return root() / "db"; }
    fs::path programFolder() const { return root() / "program"; }
    fs::path dataFolder() const { return root() / "data"; }
    fs::path aliasFile() const { return programFolder() / "DBAlias.ini"; }
    fs::path userSettingsFile() const { return database() / "UserP.ini"; }

    // "[BDEAlias]" with the database under "KRVClaimsDB", which both readings find.
    static std::string aliasFileNaming(const fs::path &folder);

    dialogs::ScriptedMessages m_boxes;

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::optional<EnvironmentSetting> m_dataHome;
    fs::path m_journalFolder;
};

} // namespace uploadertest

// A claims database from flood-claims.json (claim 1 "12/34 A.B" of "o'neil & sons", lost on 19 June
// 2006; claim 2 an ICC policy; claim 3 with no date of loss and no claim number), written by
// claimdb for each test, with claim 1 open as core::ClaimTable and message boxes scripted.
#pragma once

#include <dialogs/MessageBox.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace exporttest {

namespace fs = std::filesystem;

struct XmlDocFree
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using XmlDocument = std::unique_ptr<xmlDoc, XmlDocFree>;

XmlDocument parseXml(const std::string &bytes);
// The text of the first node the path finds; nullopt when it finds none.
std::optional<std::string> xpathText(xmlDoc *doc, const std::string &path);
// Empty when the document is valid against the hand-written schema, else libxml2's complaints.
std::string schemaErrors(xmlDoc *doc);

// The dialog's modal results: the report saved, or the dialog left.
constexpr int ModalResultCancel = 2;
constexpr int ModalResultYes = 6;

std::string fileBytes(const fs::path &file);

class ExportFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void openClaim(int claimId);
    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    fs::path outputFolder() const { return folder() / "XML_Output"; }
    void writeFile(const fs::path &file, const std::string &bytes);

    std::optional<dialogs::ScriptedMessages> m_messages;

private:
    QTemporaryDir m_folder;
};

} // namespace exporttest

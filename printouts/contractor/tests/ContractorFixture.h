// A claims database with building, A.P.S. and contents estimates (pictures on one building area, two
// diagrams, a second price table, nested groups), written by claimdb for each test; the claim
// printer's start-up steps the contractor estimate relies on; and the way the tests make and print
// the form, through the factory and the estimate printouts' in-process print run.
#pragma once

#include "TForm_ContEstPrint.h"

#include <PdfReadBack.h>
#include <dialogs/MessageBox.h>
#include <report/Document.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace contractortest {

namespace fs = std::filesystem;
using readback::pageText;
using readback::pdfPageCount;

inline constexpr int BuildingKind = 22;
inline constexpr int ContentsKind = 23;
inline constexpr int ApsKind = 24;
inline constexpr int HomeClaim = 5001;
// Estimates of C5001. Dwelling: groups Main Level (10, level 1) > Kitchen Wing (11, level 2) >
// area Kitchen (12, picture), then area Roof (13); its add-ons: one priced item, one removal and
// protection item. Garage: no areas; add-ons unpriced first, priced second. Shed (A.P.S.): one area,
// no picture. Household Contents: included sales tax (NewSTMethod 5). Stored Contents: none.
inline constexpr int Dwelling = 1;
inline constexpr int Garage = 2;
inline constexpr int Shed = 3;
inline constexpr int HouseholdContents = 4;
inline constexpr int StoredContents = 5;
inline constexpr int MainLevelGroup = 10;
inline constexpr int KitchenWingGroup = 11;
inline constexpr int KitchenArea = 12;

class ContractorFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    fs::path claimFolder() const;
    void openClaim(int claimId);
    // The MANAGER section of UserP.ini, "key=value" lines.
    void setUserPrefs(const std::string &lines);
    std::string userPrefsFile() const;
    // Made by the factory as the print screen makes it: constructed, SourceID set, prepared.
    std::unique_ptr<contractor::TForm_ContEstPrint> prepare(
        int kind, int estimateId, bool groupMode = false, int areaId = 0);
    report::Document print(contractor::TForm_ContEstPrint &form);
    fs::path writePdf(const report::Document &document, const std::string &name);

    // Boxes nobody scripted are answered with their default button, never shown.
    std::unique_ptr<dialogs::ScriptedMessages> m_boxes;

private:
    QTemporaryDir m_folder;
    int m_claimId = 0;
};

} // namespace contractortest

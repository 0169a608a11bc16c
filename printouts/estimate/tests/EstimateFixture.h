// A claims database with estimates of every kind, written by claimdb for each test; the claim
// printer's start-up steps that the estimate form relies on (claim row, estimate table, price
// database registry, user options); and the way the tests print a prepared form.
#pragma once

#include "TForm_EstimatePrint.h"

#include <PdfReadBack.h>
#include <dialogs/MessageBox.h>
#include <report/Document.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace estimatetest {

namespace fs = std::filesystem;
using readback::pageText;
using readback::pdfPageCount;

// Print kinds and the fixture's claims and estimates.
inline constexpr int BuildingKind = 7;
inline constexpr int ContentsKind = 8;
inline constexpr int ApsKind = 9;
inline constexpr int HomeClaim = 5001; // C5001: Dwelling 1, Garage 2, Shed 3 (A.P.S.), contents 4 and 5
inline constexpr int FloodClaim = 5002; // C5002: Flood Dwelling 1, Flood Contents 2
inline constexpr int Dwelling = 1;
inline constexpr int Garage = 2;
inline constexpr int Shed = 3;
inline constexpr int HouseholdContents = 4;
inline constexpr int StoredContents = 5;
inline constexpr int FloodDwelling = 1;
inline constexpr int FloodContents = 2;
inline constexpr int BodyClaim = 5004; // C5004: the estimate body's areas and line items
inline constexpr int Home = 1;
inline constexpr int Barn = 2;
inline constexpr int Annex = 4; // "Hall", level 3, with 60 one-line items; "Attic", whose notes are longer than a page
// The Estimate Formats entry of the Detailed (labour / material / equipment) format.
inline constexpr int DetailedFormat = 2;

// How often `part` stands in `text`, without overlaps.
inline int occurrences(const std::string &text, const std::string &part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class EstimateFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The description the claims database is written from, in the fixtures folder.
    virtual std::string fixtureFile() const { return "estimate-claims.json"; }
    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    fs::path claimFolder() const;
    // Positions the claim and opens its estimate table, as the claim printer's start-up does.
    void openClaim(int claimId);
    // The MANAGER section of UserP.ini, "key=value" lines.
    void setUserPrefs(const std::string &lines);
    std::string userPrefsFile() const;
    // Made by the factory as the print screen makes it: constructed, SourceID set, prepared.
    std::unique_ptr<estimate::TForm_EstimatePrint> prepare(int kind, int estimateId);
    // The form's part of a report, its tables opened before and closed after.
    report::Document print(estimate::TForm_EstimatePrint &form);
    // The document as a PDF in the test's folder.
    fs::path writePdf(const report::Document &document, const std::string &name);
    // Every check box of the form unchecked, and neither trade breakdown chosen: a test then checks
    // only the parts it prints.
    static void clearOptions(estimate::TForm_EstimatePrint &form);
    // Every line-item flag off.
    static void clearLineItemOptions(estimate::TForm_EstimatePrint &form);

    // Boxes nobody scripted are answered with their default button, never shown.
    std::unique_ptr<dialogs::ScriptedMessages> m_boxes;

private:
    QTemporaryDir m_folder;
    int m_claimId = 0;
};

} // namespace estimatetest

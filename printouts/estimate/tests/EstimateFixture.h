// A claims database with estimates of every kind, written by claimdb for each test; the claim
// printer's start-up steps that the estimate form relies on (claim row, estimate table, price
// database registry, user options); and the way the tests print a prepared form.
#pragma once

#include "ClaimFolderFixture.h"
#include "TForm_EstimatePrint.h"

#include <PdfReadBack.h>
#include <TextCount.h>
#include <report/Document.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace estimatetest {

namespace fs = std::filesystem;
using readback::pageText;
using readback::pdfPageCount;
using textcount::occurrences;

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

class EstimateFixture : public claimtest::ClaimFolderFixture
{
protected:
    // The claims database written, claim 5001 open.
    void SetUp() override;

    // The description the claims database is written from, in the fixtures folder.
    virtual std::string fixtureFile() const { return "estimate-claims.json"; }
    void writeDatabase(const fs::path &folder) override;
    // Made by the factory as the print screen makes it: constructed, SourceID set, prepared.
    std::unique_ptr<estimate::TForm_EstimatePrint> prepare(int kind, int estimateId);
    // Made as prepare() makes it, then every option cleared (clearOptions, clearLineItemOptions):
    // a test turns on only the parts it checks.
    std::unique_ptr<estimate::TForm_EstimatePrint> prepareBare(int kind, int estimateId);
    // The estimate body alone in `format` (an Estimate Formats entry) with the cost option, no
    // other part and no line-item option.
    std::unique_ptr<estimate::TForm_EstimatePrint> prepareBody(int kind, int estimateId, int format, int costs = 0);
    // The form's part of a report, its tables opened before and closed after.
    report::Document print(estimate::TForm_EstimatePrint &form);
    using ClaimFolderFixture::printedPages;
    // The form printed to a PDF in the test's folder, one layout text per page.
    std::vector<std::string> printedPages(estimate::TForm_EstimatePrint &form, const std::string &name);
    // The form printed to a PDF in the test's folder, every page's layout text in one.
    std::string printedText(estimate::TForm_EstimatePrint &form, const std::string &name);
    // The layout text of a form that prints one page, as the cover and total pages alone do.
    std::string printedPage(estimate::TForm_EstimatePrint &form, const std::string &name);
    // Every check box of the form unchecked, and neither trade breakdown chosen: a test then checks
    // only the parts it prints.
    static void clearOptions(estimate::TForm_EstimatePrint &form);
    // Every line-item flag off.
    static void clearLineItemOptions(estimate::TForm_EstimatePrint &form);
};

} // namespace estimatetest

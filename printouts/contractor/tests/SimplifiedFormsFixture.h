// The two forms that print the Simplified format, side by side: the contractor estimate (kind 22)
// switched to it and the contractor simplified printout (kind 25) under the letterhead of the
// claim's contractor, Riverbend Builders, whose phone-book entry carries every letterhead field.
// Both come with every option cleared but Estimate; the footer's date is fixed.
#pragma once

#include "ContractorFixture.h"
#include "InProcessPrint.h"
#include "RowEdits.h"
#include "TForm_ContWastePrint.h"
#include "contractor/ContractorPrintKinds.h"

#include <printing/PrintFactory.h>

#include <core/ClaimTables.h>
#include <report/PageOperations.h>
#include <text/DateTime.h>

#include <memory>
#include <string>
#include <vector>

namespace contractortest {

inline constexpr int SimplifiedPrintoutKind = 25;

enum class SimplifiedForm { Estimate, Printout };

inline const char *formName(SimplifiedForm form)
{
    return form == SimplifiedForm::Estimate ? "Estimate" : "Printout";
}

class SimplifiedFormsFixture : public ContractorFixture
{
protected:
    void SetUp() override
    {
        ContractorFixture::SetUp();
        editRow(folder(), "claims.db", "ClaimId", HomeClaim, {{"Contractor", std::string("Riverbend Builders")}});
        openClaim(HomeClaim);
        writePhoneBook();
    }

    void TearDown() override
    {
        core::CompanyLogo.reset();
        ContractorFixture::TearDown();
    }

    // The contractor's entry with every letterhead field.
    void writePhoneBook()
    {
        writeLetterheadPhoneBook(
            {{"Company", "Riverbend Builders"}, {"Address 2", "88 Mill Road"}, {"City 2", "Dublin"}, {"State 2", "OH"},
                {"Zip 2", "43017"}, {"Phone 1", "614-555-0103"}, {"Ext 1", "21"}, {"Phone 3", "614-555-0199"},
                {"Email", "ops@riverbend.example"}, {"FTID", "12-3456789"}, {"license", "L-77"}});
    }

    // Kind 22 in the Simplified format for a building estimate, kind 23 for contents; kind 25 or 26.
    std::unique_ptr<contractor::TForm_ContEstPrint> simplifiedForm(
        SimplifiedForm which, int estimateId, bool contents = false)
    {
        std::unique_ptr<contractor::TForm_ContEstPrint> form;
        if (which == SimplifiedForm::Estimate) {
            form = prepare(contents ? ContentsKind : BuildingKind, estimateId);
            form->RGFormat->setItemIndex(static_cast<int>(contractor::ContEstFormat::Simplified));
        } else {
            printing::TPrintFormFactory factory;
            contractor::RegisterContractorPrintKinds(factory);
            form = printrun::createForm<contractor::TForm_ContWastePrint>(
                factory, printing::TSourceIdent{SimplifiedPrintoutKind + (contents ? 1 : 0), estimateId});
        }
        for (QCheckBox *box : form->findChildren<QCheckBox *>())
            box->setChecked(false);
        form->CBEst->setChecked(true);
        form->setFooterDate(FooterDay);
        return form;
    }

    // Sections of roofs.db under the kitchen, each {id, type, name, level, M1..M5}.
    struct Section
    {
        int id;
        int type;
        const char *name;
        int level;
        std::vector<double> m;
    };
    void addKitchenSections(const std::vector<Section> &sections)
    {
        std::vector<FieldValues> rows;
        for (const Section &s : sections) {
            FieldValues row{{"UniqueTransaction", s.id}, {"Area", KitchenArea}, {"sequence", s.id}, {"level", s.level},
                {"SectionType", s.type}, {"Description", std::string(s.name)}};
            for (std::size_t i = 0; i < s.m.size(); ++i)
                row.emplace_back("M" + std::to_string(i + 1), s.m[i]);
            rows.push_back(row);
        }
        appendRows(claimFolder(), "roofs.db", rows);
    }

    // The texts drawn on a page, in drawing order.
    static std::vector<report::PageOperation> textsOf(const report::Document &document, int page)
    {
        std::vector<report::PageOperation> texts;
        for (const report::PageOperation &operation : report::pageOperations(document, page)) {
            if (operation.kind == report::PageOperation::Kind::Text)
                texts.push_back(operation);
        }
        return texts;
    }

    static inline const text::TDateTime FooterDay = text::EncodeDate(2026, 3, 16);
};

} // namespace contractortest

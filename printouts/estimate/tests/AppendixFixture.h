// The claims database of the appendix tests (appendix-claims.json), hand-checked figures below.
//
// Claim 5001: Dwelling (1), Garage (2, no price database) and Household Contents (4).
//   Dwelling areas: Main Level (group, level 1) > Kitchen Wing (group, 2) > Kitchen (3); Roof (1);
//   Storage (empty group, 1). Line items, RCV / depreciation / ACV, trade.subtrade:
//     Kitchen: base cabinets 1,200 / 100 recoverable / 1,100 (6.1); drywall labour 300 / 60 not
//       recoverable / 240 (9.2, adjuster-excluded); clean cabinets 250 / 50 recoverable / 200 (1.0,
//       adjuster-excluded); attic insulation 120 / 0 / 120 (14.1);
//     Roof: shingles 500 / 0 / 500 (6.1); unpriced labour 40 / 0 / 40 (trade 0);
//     a deleted area 99: haul debris 80 / 0 / 80 (6.2, adjuster-excluded; in no area total).
//   The estimate: 2,410 RCV, 210 depreciation (150 recoverable, 60 not), 2,200 ACV. Excluded cells
//   6.1 and 9.2. Add-ons: debris removal 450 with notes, permit fees 125.50 / 25.50 (notes not
//   included); removal protection: flood barrier 200, sandbags 60 / 10.
//   Price database "Residential": trades 0 Unclassified, 1 General, 6 Finish Carpentry, 9 Drywall
//   (no 14); subtrades 0.0 Unclassified, 1.0 Cleaning, 6.1 Cabinets, 9.2 Drywall Labour, 14.1 Batt
//   Insulation.
//   Household Contents: sofa (salvage 50, tracking T-99), dining table (salvage 75.25, T-100).
// Claim 5002 (flood): the flood dwelling's protection item, flood vents 310.
// Claim 5006: Large, ten groups of six rooms; trades 2, 3 and 4 with subtrades 0 to 20 each, one
//   line item of 10 / 1 recoverable / 9 per cell, every cell excluded; one add-on of 100 with 100
//   lines of notes ("Note line 001" to "Note line 100").
#pragma once

#include "EstimateFixture.h"

#include <QAbstractButton>

#include <string>
#include <vector>

namespace estimatetest {

inline constexpr int LargeClaim = 5006;
inline constexpr int Large = 1;

class AppendixFixture : public EstimateFixture
{
protected:
    std::string fixtureFile() const override { return "appendix-claims.json"; }

    // The form with every option off but those named, and no line-item option.
    std::unique_ptr<estimate::TForm_EstimatePrint> prepareOnly(
        int kind, int estimateId, const std::vector<const char *> &checked)
    {
        auto form = prepareBare(kind, estimateId);
        // Unchecking a cover part while another is still checked checks the cover page again.
        form->CBCover->setChecked(false);
        for (const char *name : checked)
            form->findChild<QAbstractButton *>(QString::fromLatin1(name))->setChecked(true);
        return form;
    }
};

} // namespace estimatetest

/*
 * Ties numeric merge codes to a description of where the value comes from and in which form it is
 * written; no value is read or formatted here. Most rows are written out by hand, while those of
 * the statement of loss are computed from two small tables, because their codes follow a regular
 * pattern. Both sets are joined and sorted once into the list that mergeCatalogue returns, and
 * findMergeCode looks codes up in a map built from that list. List and map are built on first use
 * and are not changed afterwards. The filter texts that select a role's phone book records stand
 * apart, in roleFilter.
 */
#include "MergeCatalogue.h"

#include <algorithm>
#include <cassert>
#include <map>

namespace printing::merge {

namespace {

using enum Format;

// Codes other than the statement of loss, in ascending order: the code, its source and what it
// reads. Where the value has several codes, each has its own row.
const std::vector<MergeCode> &listedCodes()
{
    // The number of field names in a row goes with its format: one for Text, Initial and
    // AddressLines, two for PhoneLine (number, extension), three for CityLine (city, state, zip).
    // Both name formats list first name, initial and last name in that same order, so the format
    // alone decides which comes first: 216 and 217 differ only there. A sum pairs every term with
    // its own figure, so one sum can mix figures, as 485 does with RcvTotal and AcvTotal. Rows 607
    // to 628 carry just a format and name no table or field. Codes 490 to 594 must stay out of
    // this table, since they are computed below.
    static const std::vector<MergeCode> codes = {
        {1, Today{}},
        {2, Clock{}},
        {52, PhoneBookField{Role::Agent, Text, {"Company"}}},
        {69, PhoneBookField{Role::Carrier, Text, {"Company"}}},
        {140, EstimateFigure{Building, Figure::RcvTotal}},
        {141, EstimateFigure{Aps, Figure::RcvTotal}},
        {142, EstimateFigure{Contents, Figure::RcvTotal}},
        {143, EstimateFigure{Building, Figure::NetClaim}},
        {144, EstimateFigure{Aps, Figure::NetClaim}},
        {145, EstimateFigure{Contents, Figure::NetClaim}},
        {146, EstimateFigure{Ale, Figure::AleNetClaim}},
        {147, BillingField{BillingValue::RecordAmount, 0, {}}},
        {152, BillingField{BillingValue::Sum, 3, "Paid"}},
        {154, BillingField{BillingValue::SumUnmarked, 2, "Invoiced"}},
        {156, BillingField{BillingValue::Sum, 3, "Owed"}},
        {160, BillingField{BillingValue::RecordBalance, 0, {}}},
        {161, BillingField{BillingValue::RecordBalance, 0, {}}},
        {162, BillingField{BillingValue::RecordBalance, 0, {}}},
        {163, BillingField{BillingValue::BalanceSum, 3, {}}},
        {164, BillingField{BillingValue::RecordAmount, 0, {}}},
        {165, EstimateFigure{Building, Figure::DepreciationTotal}},
        {166, EstimateFigure{Contents, Figure::DepreciationTotal}},
        {167, EstimateFigure{Aps, Figure::DepreciationTotal}},
        {168, EstimateFigure{Aps, Figure::AcvTotal}},
        {169, EstimateFigure{Building, Figure::AcvTotal}},
        {170, EstimateFigure{Contents, Figure::AcvTotal}},
        {171, EstimateFigure{Building, Figure::Salvage}},
        {172, EstimateFigure{Contents, Figure::Salvage}},
        {173, EstimateFigure{Aps, Figure::Salvage}},
        {174, EstimateFigure{Building, Figure::Deductible}},
        {175, EstimateFigure{Contents, Figure::Deductible}},
        {176, EstimateFigure{Aps, Figure::Deductible}},
        {177, EstimateFigure{Building, Figure::RemovalProtection}},
        {178, EstimateFigure{Contents, Figure::RemovalProtection}},
        {179, EstimateFigure{Aps, Figure::RemovalProtection}},
        {180, EstimateFigure{Building, Figure::WithheldRecoverable}},
        {181, EstimateFigure{Contents, Figure::WithheldRecoverable}},
        {182, EstimateFigure{Aps, Figure::WithheldRecoverable}},
        {183, EstimateFigure{Building, Figure::ExcessOverLimit}},
        {184, EstimateFigure{Contents, Figure::ExcessOverLimit}},
        {185, EstimateFigure{Aps, Figure::ExcessOverLimit}},
        {186, EstimateFigure{Ale, Figure::AcvTotal}},
        {187, EstimateFigure{Ale, Figure::Deductible}},
        {188, EstimateFigure{Ale, Figure::NonRecoverableTotal}},
        {189, EstimateFigure{Ale, Figure::RcvTotal}},
        {190, ClaimField{DateValue, {"DAssigned"}}},
        {191, ClaimField{DateValue, {"DClosed"}}},
        {192, ClaimField{Text, {"DInspected"}}},
        {196, ClaimField{Text, {"Primary Ins First Name"}}},
        {197, ClaimField{Text, {"Primary Ins Last Name"}}},
        {198, EstimateFigure{Building, Figure::RcvTotal}},
        {199, EstimateFigure{Building, Figure::RcvLessDeductible}},
        {200, EstimateFigure{Aps, Figure::RcvTotal}},
        {201, EstimateFigure{Aps, Figure::RcvLessDeductible}},
        {202, PhoneBookField{Role::Carrier, AddressLines, {"Address 2"}}},
        {203, PhoneBookField{Role::Carrier, CityLine, {"City 2", "State 2", "Zip 2"}}},
        {204, PhoneBookField{Role::Carrier, PhoneLine, {"Phone 1", "Ext 1"}}},
        {205, PhoneBookField{Role::Carrier, PhoneLine, {"Phone 3", "Ext 3"}}},
        {206, PhoneBookField{Role::Adjuster, AddressLines, {"Address 2"}}},
        {207, PhoneBookField{Role::Adjuster, CityLine, {"City 2", "State 2", "Zip 2"}}},
        {208, PhoneBookField{Role::Adjuster, AddressLines, {"Address 3"}}},
        {209, PhoneBookField{Role::Adjuster, CityLine, {"City 3", "State 3", "Zip 3"}}},
        {210, PhoneBookField{Role::Adjuster, PhoneLine, {"Phone 1", "Ext 1"}}},
        {211, PhoneBookField{Role::Adjuster, PhoneLine, {"Phone 3", "Ext 3"}}},
        {212, PhoneBookField{Role::Adjuster, PhoneLine, {"Phone 8", "Ext 8"}}},
        {213, PhoneBookField{Role::Adjuster, PhoneLine, {"Phone 9", "Ext 9"}}},
        {214, PhoneBookField{Role::Adjuster, PhoneLine, {"Phone 6", "Ext 6"}}},
        {215, PhoneBookField{Role::Adjuster, PhoneLine, {"Phone 7", "Ext 7"}}},
        {216, PhoneBookField{Role::Adjuster, NameFirstLast, {"First Name", "MI", "Last Name"}}},
        {217, PhoneBookField{Role::Adjuster, NameLastFirst, {"First Name", "MI", "Last Name"}}},
        {218, PhoneBookField{Role::AdjustingCompany, AddressLines, {"Address 2"}}},
        {219, PhoneBookField{Role::AdjustingCompany, CityLine, {"City 2", "State 2", "Zip 2"}}},
        {220, PhoneBookField{Role::AdjustingCompany, PhoneLine, {"Phone 1", "Ext 1"}}},
        {221, PhoneBookField{Role::AdjustingCompany, PhoneLine, {"Phone 3", "Ext 3"}}},
        {222, PhoneBookField{Role::Agent, AddressLines, {"Address 2"}}},
        {223, PhoneBookField{Role::Agent, CityLine, {"City 2", "State 2", "Zip 2"}}},
        {224, PhoneBookField{Role::Agent, PhoneLine, {"Phone 1", "Ext 1"}}},
        {225, PhoneBookField{Role::Agent, PhoneLine, {"Phone 3", "Ext 3"}}},
        {227, PhoneBookField{Role::Carrier, Text, {"Branch"}}},
        {228, PhoneBookField{Role::Agent, Text, {"Branch"}}},
        {232, PhoneBookField{Role::Contractor, AddressLines, {"Address 2"}}},
        {233, PhoneBookField{Role::Contractor, CityLine, {"City 2", "State 2", "Zip 2"}}},
        {234, PhoneBookField{Role::Contractor, PhoneLine, {"Phone 1", "Ext 1"}}},
        {235, PhoneBookField{Role::Contractor, PhoneLine, {"Phone 3", "Ext 3"}}},
        {237, PhoneBookField{Role::FirstMortgagee, Text, {"Company"}}},
        {238, PhoneBookField{Role::SecondMortgagee, Text, {"Company"}}},
        {239, PartyName{1, NameOrder::FirstLast}},
        {240, PartyName{1, NameOrder::LastFirst}},
        {241, PartyName{2, NameOrder::FirstLast}},
        {242, PartyName{2, NameOrder::LastFirst}},
        {243, PartyName{3, NameOrder::FirstLast}},
        {244, PartyName{3, NameOrder::LastFirst}},
        {245, ClaimField{AddressLines, {"Primary Ins Street"}}},
        {246, ClaimField{CityLine, {"Primary Ins City", "Primary Ins State", "Primary Ins Zip"}}},
        {247, ClaimField{Text, {"Primary Ins Home Phone"}}},
        {248, ClaimField{Text, {"Primary Ins Work Phone"}}},
        {249, ClaimField{Text, {"Primary Ins Fax"}}},
        {250, ClaimField{AddressLines, {"Secondary Ins Street"}}},
        {251, ClaimField{CityLine, {"Secondary Ins City", "Secondary Ins State", "Secondary Ins Zip"}}},
        {253, ClaimField{Text, {"Secondary Ins Home Phone"}}},
        {254, ClaimField{Text, {"Secondary Ins Work Phone"}}},
        {255, ClaimField{Text, {"Secondary Ins Fax"}}},
        {256, ClaimField{AddressLines, {"Other Ins Street"}}},
        {257, ClaimField{CityLine, {"Other Ins City", "Other Ins State", "Other Ins Zip"}}},
        {258, ClaimField{Text, {"Other Ins Home Phone"}}},
        {259, ClaimField{Text, {"Other Ins Work Phone"}}},
        {260, ClaimField{Text, {"Other Ins Fax"}}},
        {264, DiaryField{DiaryValue::NextDueDate}},
        {266, DiaryField{DiaryValue::NextDescription}},
        {267, DiaryField{DiaryValue::OverdueCount}},
        {268, ClaimField{Text, {"ClaimNumber"}}},
        {269, ClaimField{Text, {"UsersClaimName"}}},
        {270, ClaimField{Text, {"LCity"}}},
        {271, ClaimField{Text, {"LState"}}},
        {272, ClaimField{Text, {"LStreet"}}},
        {273, ClaimField{Text, {"LZip"}}},
        {277, ClaimField{Text, {"Secondary Ins First Name"}}},
        {278, ClaimField{Text, {"Secondary Ins Last Name"}}},
        {279, ClaimField{Text, {"Other Ins First Name"}}},
        {280, ClaimField{Text, {"Other Ins Last Name"}}},
        {281, EstimateFigure{Contents, Figure::RcvTotal}},
        {282, EstimateFigure{Contents, Figure::RcvLessDeductible}},
        {283,
            EstimateSum{{EstimateTerm{Contents, Figure::RcvLessDeductible},
                EstimateTerm{Building, Figure::RcvLessDeductible}}}},
        {284, EstimateSum{{EstimateTerm{Contents, Figure::RcvTotal}, EstimateTerm{Building, Figure::RcvTotal}}}},
        {285, EstimateSum{{EstimateTerm{Contents, Figure::Deductible}, EstimateTerm{Building, Figure::Deductible}}}},
        {286, Today{}},
        {287, Today{}},
        {288, PhoneBookField{Role::Contractor, Text, {"First Name"}}},
        {289, PhoneBookField{Role::Contractor, Initial, {"MI"}}},
        {290, PhoneBookField{Role::Contractor, Text, {"Last Name"}}},
        {291, PhoneBookField{Role::Contractor, NameFirstLast, {"First Name", "MI", "Last Name"}}},
        {292, PhoneBookField{Role::Contractor, NameLastFirst, {"First Name", "MI", "Last Name"}}},
        {293, PhoneBookField{Role::MtBool, NameFirstLast, {"First Name", "MI", "Last Name"}}},
        {294, PhoneBookField{Role::MtBool, NameLastFirst, {"First Name", "MI", "Last Name"}}},
        {295, PhoneBookField{Role::MtBool, Text, {"First Name"}}},
        {296, PhoneBookField{Role::MtBool, Initial, {"MI"}}},
        {297, PhoneBookField{Role::MtBool, Text, {"Last Name"}}},
        {298, PhoneBookField{Role::MtBool, AddressLines, {"Address 2"}}},
        {299, PhoneBookField{Role::MtBool, CityLine, {"City 2", "State 2", "Zip 2"}}},
        {300, PhoneBookField{Role::MtBool, AddressLines, {"Address 3"}}},
        {301, PhoneBookField{Role::MtBool, CityLine, {"City 3", "State 3", "Zip 3"}}},
        {302, PhoneBookField{Role::MtBool, PhoneLine, {"Phone 1", "Ext 1"}}},
        {303, PhoneBookField{Role::MtBool, PhoneLine, {"Phone 3", "Ext 3"}}},
        {304, PhoneBookField{Role::MtBool, PhoneLine, {"Phone 8", "Ext 8"}}},
        {305, PhoneBookField{Role::MtBool, PhoneLine, {"Phone 9", "Ext 9"}}},
        {306, PhoneBookField{Role::MtBool, PhoneLine, {"Phone 6", "Ext 6"}}},
        {307, PhoneBookField{Role::MtBool, PhoneLine, {"Phone 7", "Ext 7"}}},
        {310, PhoneBookField{Role::FirstMortgagee, Text, {"Branch"}}},
        {311, PhoneBookField{Role::FirstMortgagee, AddressLines, {"Address 2"}}},
        {312, PhoneBookField{Role::FirstMortgagee, CityLine, {"City 2", "State 2", "Zip 2"}}},
        {313, PhoneBookField{Role::FirstMortgagee, PhoneLine, {"Phone 1", "Ext 1"}}},
        {314, PhoneBookField{Role::FirstMortgagee, PhoneLine, {"Phone 3", "Ext 3"}}},
        {316, PhoneBookField{Role::SecondMortgagee, Text, {"Branch"}}},
        {317, PhoneBookField{Role::SecondMortgagee, AddressLines, {"Address 2"}}},
        {318, PhoneBookField{Role::SecondMortgagee, CityLine, {"City 2", "State 2", "Zip 2"}}},
        {319, PhoneBookField{Role::SecondMortgagee, PhoneLine, {"Phone 1", "Ext 1"}}},
        {320, PhoneBookField{Role::SecondMortgagee, PhoneLine, {"Phone 3", "Ext 3"}}},
        {321, PhoneBookField{Role::Carrier, Text, {"License"}}},
        {322, PhoneBookField{Role::Carrier, Text, {"State Licensed"}}},
        {323, PhoneBookField{Role::Adjuster, Text, {"License"}}},
        {324, PhoneBookField{Role::Adjuster, Text, {"State Licensed"}}},
        {325, PhoneBookField{Role::AdjustingCompany, Text, {"License"}}},
        {326, PhoneBookField{Role::AdjustingCompany, Text, {"State Licensed"}}},
        {327, PhoneBookField{Role::Contractor, Text, {"License"}}},
        {328, PhoneBookField{Role::Contractor, Text, {"State Licensed"}}},
        {329, PhoneBookField{Role::AgentLicense, Text, {"License"}}},
        {330, PhoneBookField{Role::AgentLicense, Text, {"State Licensed"}}},
        {331, PhoneBookField{Role::MtBool, Text, {"License"}}},
        {332, PhoneBookField{Role::MtBool, Text, {"State Licensed"}}},
        {333, PartyName{1, NameOrder::FirstLast}},
        {334, PartyName{1, NameOrder::LastFirst}},
        {335, ClaimField{CityLine, {"Primary Ins City", "Primary Ins State", "Primary Ins Zip"}}},
        {336, ClaimField{Text, {"PolicyNumber"}}},
        {337, ClaimField{Text, {"Primary Ins Home Phone"}}},
        {338, ClaimField{Text, {"Primary Ins Work Phone"}}},
        {339, ClaimField{Text, {"Primary Ins Fax"}}},
        {340, EstimateFigure{Building, Figure::TermsDeductible}},
        {341, EstimateFigure{Aps, Figure::TermsDeductible}},
        {342, EstimateFigure{Contents, Figure::TermsDeductible}},
        {343, EstimateFigure{Ale, Figure::TermsDeductible}},
        {346, ClaimField{CityLine, {"LCity", "LState", "LZip"}}},
        {347, PhoneBookField{Role::Adjuster, NameFirstLast, {"First Name", "MI", "Last Name"}}},
        {348, PhoneBookField{Role::Adjuster, NameLastFirst, {"First Name", "MI", "Last Name"}}},
        {352, PhoneBookField{Role::Adjuster, AddressLines, {"Address 2"}}},
        {353, PhoneBookField{Role::Adjuster, CityLine, {"City 2", "State 2", "Zip 2"}}},
        {354, PhoneBookField{Role::Adjuster, AddressLines, {"Address 3"}}},
        {355, PhoneBookField{Role::Adjuster, CityLine, {"City 3", "State 3", "Zip 3"}}},
        {356, PhoneBookField{Role::Adjuster, PhoneLine, {"Phone 1", "Ext 1"}}},
        {357, PhoneBookField{Role::Adjuster, PhoneLine, {"Phone 3", "Ext 3"}}},
        {358, PhoneBookField{Role::Adjuster, PhoneLine, {"Phone 8", "Ext 8"}}},
        {359, PhoneBookField{Role::Adjuster, PhoneLine, {"Phone 9", "Ext 9"}}},
        {360, PhoneBookField{Role::Adjuster, PhoneLine, {"Phone 6", "Ext 6"}}},
        {361, PhoneBookField{Role::Adjuster, PhoneLine, {"Phone 7", "Ext 7"}}},
        {364, PhoneBookField{Role::AdjustingCompany, AddressLines, {"Address 2"}}},
        {365, PhoneBookField{Role::AdjustingCompany, CityLine, {"City 2", "State 2", "Zip 2"}}},
        {366, PhoneBookField{Role::AdjustingCompany, PhoneLine, {"Phone 1", "Ext 1"}}},
        {367, PhoneBookField{Role::AdjustingCompany, PhoneLine, {"Phone 3", "Ext 3"}}},
        {368, PhoneBookField{Role::Agent, NameFirstLast, {"First Name", "MI", "Last Name"}}},
        {369, PhoneBookField{Role::Agent, NameLastFirst, {"First Name", "MI", "Last Name"}}},
        {370, PhoneBookField{Role::Carrier, NameFirstLast, {"First Name", "MI", "Last Name"}}},
        {371, PhoneBookField{Role::Carrier, NameLastFirst, {"First Name", "MI", "Last Name"}}},
        {376, EstimateFigure{Building, Figure::CoverageLimit}},
        {377, EstimateFigure{Aps, Figure::CoverageLimit}},
        {378, EstimateFigure{Contents, Figure::CoverageLimit}},
        {379, EstimateFigure{Ale, Figure::CoverageLimit}},
        {382, PhoneBookField{Role::SecondMortgagee, Text, {"City 2"}}},
        {383, PhoneBookField{Role::SecondMortgagee, Text, {"State 2"}}},
        {384, PhoneBookField{Role::SecondMortgagee, Text, {"Zip 2"}}},
        {385, PhoneBookField{Role::FirstMortgagee, Text, {"City 2"}}},
        {386, PhoneBookField{Role::FirstMortgagee, Text, {"State 2"}}},
        {387, PhoneBookField{Role::FirstMortgagee, Text, {"Zip 2"}}},
        {392, EstimateFigure{Contents, Figure::DtiDiff}},
        {396, PhoneBookField{Role::Carrier, Text, {"First Name"}}},
        {397, PhoneBookField{Role::Carrier, Text, {"Last Name"}}},
        {398, PhoneBookField{Role::Carrier, Initial, {"MI"}}},
        {399, PhoneBookField{Role::Carrier, Text, {"City 2"}}},
        {400, PhoneBookField{Role::Carrier, Text, {"State 2"}}},
        {401, PhoneBookField{Role::Carrier, Text, {"Zip 2"}}},
        {441, PhoneBookField{Role::Carrier, Text, {"EMail"}}},
        {442, PhoneBookField{Role::Adjuster, Text, {"EMail"}}},
        {443, PhoneBookField{Role::Agent, Text, {"City 2"}}},
        {444, PhoneBookField{Role::Agent, Text, {"State 2"}}},
        {445, PhoneBookField{Role::Agent, Text, {"Zip 2"}}},
        {446, PhoneBookField{Role::Agent, Text, {"First Name"}}},
        {447, PhoneBookField{Role::Agent, Text, {"Last Name"}}},
        {448, PhoneBookField{Role::Agent, Initial, {"MI"}}},
        {449, PhoneBookField{Role::Agent, Text, {"EMail"}}},
        {450, LossType{}},
        {451, BillingField{BillingValue::RowText, 2, "Owed Date"}},
        {452, BillingField{BillingValue::RowText, 2, "Paid Date"}},
        {453, BillingField{BillingValue::RowText, 1, "Owed Date"}},
        {454, BillingField{BillingValue::RowText, 1, "Paid Date"}},
        {455, BillingField{BillingValue::LastRowText, 0, "Owed Date"}},
        {456, BillingField{BillingValue::LastRowText, 0, "Paid Date"}},
        {457, PhoneBookField{Role::Adjuster, Text, {"NFIP"}}},
        {461, PartyName{4, NameOrder::FirstLast}},
        {462, PartyName{4, NameOrder::LastFirst}},
        {463, ClaimField{AddressLines, {"Claimant_Street"}}},
        {467, ClaimField{CityLine, {"Claimant_City", "Claimant_State", "Claimant_Zip"}}},
        {468, ClaimField{Text, {"Claimant_Home_Phone"}}},
        {469, ClaimField{Text, {"Claimant_Work_Phone"}}},
        {470, ClaimField{Text, {"Claimant_Fax"}}},
        {471, PhoneBookField{Role::OtherParty, Text, {"Company"}}},
        {472, PhoneBookField{Role::OtherParty, AddressLines, {"Address 2"}}},
        {473, PhoneBookField{Role::OtherParty, Text, {"City 2"}}},
        {474, PhoneBookField{Role::OtherParty, Text, {"State 2"}}},
        {475, PhoneBookField{Role::OtherParty, Text, {"Zip 2"}}},
        {476, PhoneBookField{Role::OtherParty, CityLine, {"City 2", "State 2", "Zip 2"}}},
        {477, PhoneBookField{Role::OtherParty, PhoneLine, {"Phone 1", "Ext 1"}}},
        {478, PhoneBookField{Role::OtherParty, PhoneLine, {"Phone 3", "Ext 3"}}},
        {479, PhoneBookField{Role::OtherParty, Text, {"First Name"}}},
        {480, PhoneBookField{Role::OtherParty, Text, {"Last Name"}}},
        {481, PhoneBookField{Role::OtherParty, Initial, {"MI"}}},
        {482, PhoneBookField{Role::OtherParty, NameFirstLast, {"First Name", "MI", "Last Name"}}},
        {483, PhoneBookField{Role::OtherParty, NameLastFirst, {"First Name", "MI", "Last Name"}}},
        {484, PhoneBookField{Role::OtherParty, Text, {"EMail"}}},
        {485,
            EstimateSum{{EstimateTerm{Building, Figure::RcvTotal}, EstimateTerm{Contents, Figure::RcvTotal},
                EstimateTerm{Aps, Figure::RcvTotal}, EstimateTerm{Ale, Figure::AcvTotal}}}},
        {486,
            EstimateSum{{EstimateTerm{Building, Figure::DepreciationTotal},
                EstimateTerm{Contents, Figure::DepreciationTotal}, EstimateTerm{Aps, Figure::DepreciationTotal}}}},
        {487,
            EstimateSum{{EstimateTerm{Building, Figure::AcvTotal}, EstimateTerm{Contents, Figure::AcvTotal},
                EstimateTerm{Aps, Figure::AcvTotal}, EstimateTerm{Ale, Figure::AcvTotal}}}},
        {488,
            EstimateSum{{EstimateTerm{Building, Figure::Deductible}, EstimateTerm{Contents, Figure::Deductible},
                EstimateTerm{Aps, Figure::Deductible}, EstimateTerm{Ale, Figure::Deductible}}}},
        {489,
            EstimateSum{{EstimateTerm{Building, Figure::NetClaim}, EstimateTerm{Contents, Figure::NetClaim},
                EstimateTerm{Aps, Figure::NetClaim}, EstimateTerm{Ale, Figure::NetClaim}}}},
        {595, ClaimField{Text, {"Primary Ins Cell"}}},
        {596, ClaimField{Text, {"Secondary Ins Cell"}}},
        {597, ClaimField{Text, {"Other Ins Cell"}}},
        {598, ClaimField{Text, {"Claimant_Cell"}}},
        {599, ClaimField{Text, {"Primary_Ins_Email"}}},
        {600, ClaimField{Text, {"Secondary_Ins_Email"}}},
        {601, ClaimField{Text, {"Other_Ins_Email"}}},
        {602, ClaimField{Text, {"Claimant_Email"}}},
        {603, EstimateFigure{Building, Figure::TermsReserve}},
        {604, EstimateFigure{Aps, Figure::TermsReserve}},
        {605, EstimateFigure{Contents, Figure::TermsReserve}},
        {606, EstimateFigure{Ale, Figure::TermsReserve}},
        {607, OtherTableField{Text}},
        {608, OtherTableField{Text}},
        {609, OtherTableField{Text}},
        {610, OtherTableField{FloorCode}},
        {611, OtherTableField{Text}},
        {612, OtherTableField{Text}},
        {613, OtherTableField{Text}},
        {614, OtherTableField{Text}},
        {615, OtherTableField{Text}},
        {616, OtherTableField{Text}},
        {617, OtherTableField{Text}},
        {618, OtherTableField{Text}},
        {619, OtherTableField{Text}},
        {620, OtherTableField{Text}},
        {621, OtherTableField{Text}},
        {622, OtherTableField{Text}},
        {623, OtherTableField{Text}},
        {624, OtherTableField{Text}},
        {625, OtherTableField{Text}},
        {626, OtherTableField{Text}},
        {627, OtherTableField{Text}},
        {628, OtherTableField{Text}},
        {637, PhoneBookField{Role::AdjustingCompany, Text, {"EMail"}}},
        {638, PhoneBookField{Role::Adjuster, PhoneLine, {"Phone 5", "Ext 5"}}},
    };
    // The reference stays valid until the program ends, because the vector is a function-local
    // static; the caller copies it before adding rows.
    return codes;
}

// The statement of loss, Sol.db: five blocks of 21 codes, one block per estimate type; the
// position inside the block names the field.
struct StatementBlock
{
    // The code of the block's column 0. Column n has the code firstCode + n, so a block takes
    // firstCode to firstCode + 20, and the next block or listed code may begin at firstCode + 21
    // at the earliest.
    int firstCode;
    // The estimate type handed unchanged to every StatementField of the block, so the 21 codes of
    // one block differ only in column and format.
    int type;
};

// The first codes lie exactly 21 apart, the number of columns, so the blocks neither overlap nor
// leave a gap: 490 to 510, 511 to 531, 532 to 552, 553 to 573 and 574 to 594. They fill the space
// between the listed codes 489 and 595. Another column would make each block run into the next
// one's first code, and the last block into 595. Recap occurs only here; no listed row uses it.
constexpr std::array<StatementBlock, 5> StatementBlocks = {{
    {490, Building},
    {511, Aps},
    {532, Contents},
    {553, Ale},
    {574, Recap},
}};

// One position inside a block. It holds no code of its own, because the same column serves all
// five blocks and gets a different code in each.
struct StatementColumn
{
    // A view of a string literal in the table below, which lasts as long as the program, so it can
    // be passed on without concern for its lifetime. A name built at run time could not be kept
    // here in this way.
    std::string_view field;
    // Set by column and not by block: a column has the same format whichever estimate type it is
    // read for.
    Format format;
};

// The index in this array is the offset added to a block's first code, so moving, inserting or
// removing an entry changes the meaning of every later code in all five blocks. For example, 507
// is 490 + 17 and so reads AdvanceD1 for Building as a date, while 567 is 553 + 14 and reads
// Payable for Ale as money. CoverageDeductible stands at offsets 1 and 12, so 491 and 502 read the
// same field; dropping the second entry would shift the nine positions from 12 on.
constexpr std::array<StatementColumn, 21> StatementColumns = {{
    {"CoverageAmount", Money},
    {"CoverageDeductible", Money},
    {"Replacement", Text},
    {"VRCV", Money},
    {"VDEP", Money},
    {"VACV", Money},
    {"RCV", Money},
    {"DEP", Money},
    {"REC", Money},
    {"NON", Money},
    {"ACV", Money},
    {"Salvage", Money},
    {"CoverageDeductible", Money},
    {"RemProt", Money},
    {"Payable", Money},
    {"Excess", Money},
    {"Advance1", Money},
    {"AdvanceD1", DateValue},
    {"Advance2", Money},
    {"AdvanceD2", DateValue},
    {"PayableNow", Money},
}};

// Builds the full list: the written rows, then 5 x 21 = 105 statement rows, then a sort over both.
// It must not call mergeCatalogue or findMergeCode, because it runs while the static list of
// mergeCatalogue is being initialised, and entering that initialisation again from the same thread
// is undefined behaviour.
std::vector<MergeCode> wholeCatalogue()
{
    // A copy, since the rows added and the sort below must not alter the static table behind
    // listedCodes.
    std::vector<MergeCode> catalogue = listedCodes();
    for (const StatementBlock &block : StatementBlocks) {
        // Going by the size of the column table keeps the loop right when the table changes, but
        // the first codes in StatementBlocks are written by hand and have to be moved to match.
        for (std::size_t offset = 0; offset < StatementColumns.size(); ++offset) {
            const StatementColumn &column = StatementColumns[offset];
            // The code is worked out from the position: for the block at 511 and offset 3 it is
            // 514, which reads VRCV for Aps as money. The cast keeps the sum an int; without it
            // the sum would be a std::size_t, and braces do not allow that to be narrowed to int.
            catalogue.push_back(
                {block.firstCode + static_cast<int>(offset), StatementField{block.type, column.format, column.field}});
        }
    }
    // The statement rows were appended after the last listed code, 638, although they belong
    // between 489 and 595; the sort puts them there, so that readers of the list meet the codes in
    // ascending order. std::sort does not keep the order of equal elements, which has no effect as
    // long as each code occurs once.
    std::sort(
        catalogue.begin(), catalogue.end(), [](const MergeCode &a, const MergeCode &b) { return a.code < b.code; });
    return catalogue;
}

// Makes the lookup table from the finished list and not from the two sources, so the list and the
// lookup cannot disagree about which codes exist. The first call also causes the list itself to be
// built.
std::map<int, Source> catalogueByCode()
{
    std::map<int, Source> byCode;
    for (const MergeCode &row : mergeCatalogue()) {
        // emplace does not overwrite: for a code already in the map it leaves the first row in
        // place and returns false in second. The call stands outside the assert because an
        // assert's expression is not evaluated when NDEBUG is defined, and the map would then stay
        // empty. In such a build the variable has no other use, hence the attribute.
        [[maybe_unused]] const bool added = byCode.emplace(row.code, row.source).second;
        // Guards against a code typed twice in the written table and against a written code that
        // falls into a statement block, such as a row for 500. The check runs at the first lookup,
        // in builds with assertions on.
        assert(added && "a code is listed once");
    }
    return byCode;
}

} // namespace

// Gives the filter expression that picks out the phone book records of a role. The views refer to
// string literals, so the caller may keep them. The texts name table fields and are compared with
// stored data by whoever applies them, so changing one changes which records are found.
std::string_view roleFilter(Role role)
{
    // There is no default case, which lets the compiler warn here when a role is added to the
    // enumeration without a filter.
    switch (role) {
    case Role::Agent:
        return "Agent = true";
    // Only the license codes 329 and 330 use this role; the other agent codes use Role::Agent. The
    // two texts differ just in the case of the first letter.
    case Role::AgentLicense:
        return "agent = true";
    case Role::Carrier:
        return "Carrier = true";
    case Role::Adjuster:
        return "Adjuster = true";
    case Role::MtBool:
        return "mt bool = true";
    case Role::AdjustingCompany:
        return "AdjCompany = true";
    case Role::Contractor:
        return "Contractor = true";
    case Role::FirstMortgagee:
        // Both mortgagee roles ask for the same flag, so the flag alone would not tell them apart;
        // MTIndex does, with -7 for the first and -8 for the second.
        return "(Mortgagee = true) and (MTIndex = -7)";
    case Role::SecondMortgagee:
        return "(Mortgagee = true) and (MTIndex = -8)";
    case Role::OtherParty:
        return "Other = true";
    }
    // Reached only with a value that is none of the enumerators, for instance one cast from an
    // integer. The result is then an empty view, not an error.
    return {};
}

// Returns the one shared list, ascending by code, statement rows included. Callers get a reference
// to it that stays valid until the program ends, and cannot change it.
const std::vector<MergeCode> &mergeCatalogue()
{
    // Built by the first call only. The language makes the initialisation of a local static safe
    // when several threads arrive together: one builds and the others wait.
    static const std::vector<MergeCode> catalogue = wholeCatalogue();
    return catalogue;
}

// Finds the source of a code. 495, for example, gives the statement field VACV of Building, since
// 490 + 5 = 495. The numbers have gaps, so a code without a row, such as 148 or 226, is an
// ordinary outcome that the caller has to handle. The result is a copy and does not tie the caller
// to the map.
std::optional<Source> findMergeCode(int code)
{
    // The map is filled once and only read afterwards, so later calls cost one search and can run
    // in several threads at the same time.
    static const std::map<int, Source> byCode = catalogueByCode();
    const auto found = byCode.find(code);
    // Zero, negative and unknown codes all end here, with no separate range check.
    if (found == byCode.end())
        return std::nullopt;
    return found->second;
}

} // namespace printing::merge

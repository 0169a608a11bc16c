/*
 * Builds the "report-data" object of an attachment's description from one section of an ini text.
 * Each report type is a table of MemberRule values put together by small helper functions; a
 * Builder walks the table in order, decides for each rule whether its member is written, converts
 * the ini text and descends into nested objects and arrays. Order matters where a rule depends on
 * a sibling, which must have been written before it. The proof of loss adds a report date made
 * outside its table. A conversion error drops the data of the advance payment and the proof of
 * loss, but reaches the caller for the final and preliminary reports.
 */
#include "uploader/ReportData.h"

#include "ReplaceAll.h"

#include <core/IniAmounts.h>
#include <text/DateTime.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace uploader {

namespace {

using net::OrderedJson;

// How a member's value is made from the ini text.
enum class Kind {
    Text, // T: the value unchanged
    Date, // D: every "-" turned into "/"
    Number, // N: a decimal number, 0 when missing or no finite number
    Integer, // I: an integer, 0 when missing or no integer
    Boolean, // B: true when exactly "1"
    One, // 1: the constant 1
    Choice, // C: the value of the first flag key that is "1"
    Flags, // an array of the values of the flag keys that are "1", in order
    Object, // the members below
    Numbered, // an array of objects, one per n = 1, 2, 3 whose condition key is not empty
    ClaimTotal, // the labelled total of the final report
};

// When a member is written.
enum class When {
    Always,
    NonEmpty, // the key's value is not empty
    Flag, // the condition key is "1"
    AnyMember, // an object, or an array, with at least one member
    SiblingIs, // the member named by the condition key, written before, has the condition value
};

// One row of a report table. Which fields count depends on `kind` and `when`; the helpers below
// fill those and leave the others empty. Nested rules are held by value, so a whole report is a
// tree that can be copied and moved freely.
struct MemberRule
{
    std::string member;
    Kind kind = Kind::Text;
    // The key; in a numbered array "<n>" stands for the number.
    std::string key;
    // Tested before the value is made, except AnyMember, which has to see the finished object or
    // array.
    When when = When::Always;
    // An ini key for Flag and for a numbered array, but the name of a JSON member for SiblingIs.
    std::string conditionKey;
    // Used by SiblingIs alone. It is compared as a string, so a sibling holding a number, such as
    // "floor", would never match.
    std::string conditionValue;
    // Choice and Flags: flag key and value, in the order they are tried.
    std::vector<std::pair<std::string, OrderedJson>> choices;
    // Choice: the value when no flag is set; none leaves the member out.
    std::optional<OrderedJson> none;
    // The members of an Object, or of each entry in a Numbered array.
    std::vector<MemberRule> members;
};

using Choices = std::vector<std::pair<std::string, OrderedJson>>;

// The other helpers end up here. The initializers follow the declaration order of MemberRule, so a
// field inserted in the middle of the struct needs its place here as well. The empty braces for
// `none` mean "no fallback", not a JSON null.
MemberRule value(std::string member, Kind kind, std::string key, When when = When::Always)
{
    return {std::move(member), kind, std::move(key), when, {}, {}, {}, {}, {}};
}
MemberRule text(std::string member, std::string key, When when = When::Always)
{
    return value(std::move(member), Kind::Text, std::move(key), when);
}
MemberRule date(std::string member, std::string key, When when = When::Always)
{
    return value(std::move(member), Kind::Date, std::move(key), when);
}
MemberRule number(std::string member, std::string key)
{
    return value(std::move(member), Kind::Number, std::move(key));
}
// The flag key has an effect only together with When::Flag. "photographs" is written when
// Enc_Photos is "1" and takes its number from Enc_PhotoWS_Count; with the flag set and the count
// missing it is 0.
MemberRule integer(std::string member, std::string key, When when = When::Always, std::string flagKey = {})
{
    MemberRule rule = value(std::move(member), Kind::Integer, std::move(key), when);
    rule.conditionKey = std::move(flagKey);
    return rule;
}
MemberRule boolean(std::string member, std::string key)
{
    return value(std::move(member), Kind::Boolean, std::move(key));
}
// A flag that is not set leaves the member out; it does not write 0.
MemberRule one(std::string member, std::string flagKey)
{
    MemberRule rule = value(std::move(member), Kind::One, {}, When::Flag);
    rule.conditionKey = std::move(flagKey);
    return rule;
}
// The flag alone decides: when it is set and the text is empty, the member is still written as "".
MemberRule textIfFlag(std::string member, std::string key, std::string flagKey)
{
    MemberRule rule = text(std::move(member), std::move(key), When::Flag);
    rule.conditionKey = std::move(flagKey);
    return rule;
}
// The order of the choices is their priority when several flags are set. Without `none`, a choice
// with no flag set leaves its member out of the object.
MemberRule choice(std::string member, Choices choices, std::optional<OrderedJson> none = std::nullopt)
{
    MemberRule rule = value(std::move(member), Kind::Choice, {});
    rule.choices = std::move(choices);
    rule.none = std::move(none);
    return rule;
}
// When::AnyMember makes the member disappear when no flag is set, where Always would write an
// empty array.
MemberRule flags(std::string member, Choices choices)
{
    MemberRule rule = value(std::move(member), Kind::Flags, {}, When::AnyMember);
    rule.choices = std::move(choices);
    return rule;
}
// With the default `when` the object is written even if all its members were left out, as {}. Pass
// When::AnyMember to drop it in that case.
MemberRule object(std::string member, std::vector<MemberRule> members, When when = When::Always)
{
    MemberRule rule = value(std::move(member), Kind::Object, {}, when);
    rule.members = std::move(members);
    return rule;
}
// The condition key and the keys of the members may both contain "<n>". The condition is tested
// for each number by itself, and the whole array is left out when no number passes.
MemberRule numbered(std::string member, std::string conditionKey, std::vector<MemberRule> members)
{
    MemberRule rule = value(std::move(member), Kind::Numbered, {}, When::AnyMember);
    rule.conditionKey = std::move(conditionKey);
    rule.members = std::move(members);
    return rule;
}
// Replaces any condition the rule already had, since a rule carries just one. The sibling is
// looked up in the object being built, so its rule must come earlier in the same list, as "type"
// does before "mobileHome".
MemberRule onlyWhen(MemberRule rule, std::string sibling, std::string siblingValue)
{
    rule.when = When::SiblingIs;
    rule.conditionKey = std::move(sibling);
    rule.conditionValue = std::move(siblingValue);
    return rule;
}

// --- The final report ("FINAL", section "NFIPFINAL")

MemberRule moneyBlock(const std::string &member, const std::string &prefix)
{
    // The prefix is joined to fixed endings: "CS_REM_" reads CS_REM_Bldg_APP, CS_REM_Bldg_Main,
    // CS_REM_Cont_APP, CS_REM_Cont_Main and CS_REM_Totals. The block is written in full even when
    // none of these keys exists, with 0 for each amount.
    return object(member,
        {object("building", {number("unit", prefix + "Bldg_APP"), number("main", prefix + "Bldg_Main")}),
            object("contents", {number("unit", prefix + "Cont_APP"), number("main", prefix + "Cont_Main")}),
            number("totals", prefix + "Totals")});
}

// Makes a choice over six flag keys numbered from 1. With prefix "Exc_Dam_Bldg_Val_", the key
// Exc_Dam_Bldg_Val_3 set to "1" gives "TWO_TO_FIVE_THOUSAND".
MemberRule damageRange(const std::string &member, const std::string &prefix)
{
    // The position in this array is the link to the key number (index 0 belongs to key 1), so
    // reordering the names changes what each flag means.
    const std::array<const char *, 6> ranges{"LESS_THAN_ONE_THOUSAND", "ONE_TO_TWO_THOUSAND", "TWO_TO_FIVE_THOUSAND",
        "FIVE_TO_TEN_THOUSAND", "TEN_TO_TWENTY_THOUSAND", "MORE_THAN_TWENTY_THOUSAND"};
    Choices choices;
    for (std::size_t index = 0; index < ranges.size(); ++index)
        choices.emplace_back(prefix + std::to_string(index + 1), ranges[index]);
    return choice(member, std::move(choices));
}

// Assembled in three steps, the leading members, the money blocks and the rest, because the blocks
// come from a loop and stand between the other two.
std::vector<MemberRule> finalReport()
{
    // For alterations and priors the date key is also the condition of the entry: an empty
    // PH_Alt2_Date drops the second alteration with all its other answers, even if its cost or
    // description is filled in.
    std::vector<MemberRule> members{text("adjustingFileNumber", "AdjFileNo"),
        text("primaryInsured", "PrimaryInsured", When::NonEmpty),
        text("secondaryInsured", "SecondaryInsured", When::NonEmpty),
        text("mortgageeName1", "MortgageeName1", When::NonEmpty),
        text("mortgageeName2", "MortgageeName2", When::NonEmpty), date("lossDate", "LossDate", When::NonEmpty),
        date("reportDate", "DateOfReport"), date("constructionDate", "PH_RiskConstuctionDate", When::NonEmpty),
        date("insuredDate", "PH_InsAtPremises", When::NonEmpty),
        object("enclosures",
            {one("buildingWorksheets", "Enc_BldgWkSheet"), one("contentsWorksheets", "Enc_ContWkSheet"),
                one("photographs", "Enc_Photo"), one("narratives", "Enc_Narrative"), one("proofOfLoss", "Enc_POL"),
                one("rcProof", "Enc_RCProof"), text("other1", "Enc_Other_1", When::NonEmpty),
                text("other2", "Enc_Other_2", When::NonEmpty)},
            When::AnyMember),
        numbered("alterations", "PH_Alt<n>_Date",
            {boolean("substantialImprovement", "PH_Alt<n>_SubImprove_Yes"),
                number("costOfAlteration", "PH_Alt<n>_Cost"), number("marketValue", "PH_Alt<n>_MarketVal"),
                text("description", "PH_Alt<n>_Desc"), date("date", "PH_Alt<n>_Date"),
                choice("type",
                    {{"PH_Alt<n>_TypeRepair", "REPAIR"}, {"PH_Alt<n>_TypeRecon", "REPLACE"},
                        {"PH_Alt<n>_TypeImprove", "IMPROVE"}})}),
        numbered("priors", "PH_PriorLoss<n>_Date",
            {boolean("insuredNoClaim", "PH_PriorLoss<n>_Insured_NoClaim"),
                boolean("insured", "PH_PriorLoss<n>_Insured_YES"),
                boolean("repairsCompleted", "PH_PriorLoss<n>_RepComp_YES"), number("amount", "PH_PriorLoss<n>_Amount"),
                date("date", "PH_PriorLoss<n>_Date")}),
        object("otherInsurance",
            {text("type", "Other_Ins_Type"), text("policyNum", "Other_Ins_PolNum"),
                text("companyName", "Other_Ins_Company"),
                object("coverage",
                    {boolean("includesFlood", "Other_Ins_CovFlood_Yes"), number("contentsAmount", "Other_Ins_ContCov"),
                        number("buildingAmount", "Other_Ins_BldgCov")})})};
    // Each prefix must end in "_", since moneyBlock adds its endings without a separator.
    const std::array<std::pair<const char *, const char *>, 12> moneyBlocks{
        {{"propertyValueRCV", "CS_PV_RCV_"}, {"propertyValueACV", "CS_PV_ACV_"}, {"grossLossRCV", "CS_GL_RCV_"},
            {"coveredDamageACV", "CS_CD_ACV_"}, {"removal", "CS_REM_"}, {"protection", "CS_PROT_"},
            {"totalLossACV", "CS_LOSS_ACV_"}, {"lessSalvage", "CS_SAL_"}, {"lessDeductible", "CS_DED_"},
            {"excessOverLimit", "CS_EOL_"}, {"claimPayableACV", "CS_CP_ACV_"}, {"otherDamage", "CS_DO_"}}};
    for (const auto &[member, prefix] : moneyBlocks)
        members.push_back(moneyBlock(member, prefix));
    // The claim total calls value() directly, being the one kind without a helper of its own.
    // Unlike the plain numbers around it, it can be left out or raise an error; Builder::member
    // has the rules.
    const std::vector<MemberRule> rest{
        object("excludedDamages",
            {object(
                 "building", {damageRange("value", "Exc_Dam_Bldg_Val_"), damageRange("damage", "Exc_Dam_Bldg_Dam_")}),
                object("contents",
                    {damageRange("value", "Exc_Dam_Cont_Val_"), damageRange("damage", "Exc_Dam_Cont_Dam_")})}),
        choice("uninhabitableDuration",
            {{"CS_NotHabitable_1", "ZERO_TO_TWO_DAYS"}, {"CS_NotHabitable_2", "THREE_TO_SEVEN_DAYS"},
                {"CS_NotHabitable_3", "TWO_TO_FOUR_WEEKS"}, {"CS_NotHabitable_4", "ONE_TO_TWO_MONTHS"},
                {"CS_NotHabitable_5", "MORE_THAN_TWO_MONTHS"}}),
        text("cause", "Cause"),
        choice("rcCoverageQualified",
            {{"CS_Ins_Qual_YES", "QUALIFIED"}, {"CS_Ins_Qual_NO", "UNQUALIFIED"}, {"CS_Ins_Qual_NA", "NA"}}),
        number("mainBuildingRCV", "CS_Bldg_RCV"), value("totalBuildingClaimAmount", Kind::ClaimTotal, "CS_Total_Bldg"),
        number("rcClaimAmount", "CS_RCClaim"), text("buildingCwopReason", "BuildingCWOPReason"),
        text("contentsCwopReason", "ContentsCWOPReason"), boolean("hasCoInsurancePenalty", "HasCoInsurancePenalty")};
    members.insert(members.end(), rest.begin(), rest.end());
    return members;
}

// --- The preliminary report ("PRE", section "NFIPPRELIM")

MemberRule riskBuilding()
{
    const Choices priorCondition{{"_Poor", "POOR"}, {"_Fair", "FAIR"}, {"_Good", "GOOD"}, {"_VeryGood", "EXCELLENT"}};
    // Building and contents share the four suffixes: the prefix "Risk_Bldg_ProirCondition" gives
    // keys from Risk_Bldg_ProirCondition_Poor to Risk_Bldg_ProirCondition_VeryGood. The keys are
    // looked up exactly as spelled here.
    const auto conditionOf = [&priorCondition](const std::string &prefix) {
        Choices choices;
        for (const auto &[suffix, text] : priorCondition)
            choices.emplace_back(prefix + suffix, text);
        return choices;
    };
    // "type" has to stay ahead of "mobileHome", which is written only once the type has come out
    // as "MOBILE_HOME". "floor" yields JSON numbers, where the other choices yield strings. Two
    // wall flags map to "OTHER", but Risk_FS_Walls_OtherX is the one that also brings in the text
    // "wallOther".
    return object("building",
        {choice("type",
             {{"Risk_TOB_SingleFam", "SINGLE_FAMILY"}, {"Risk_TOB_2_4", "TWO_FOUR_FAMILY"},
                 {"Risk_TOB_CondoAssn", "CONDO_ASSN"}, {"Risk_TOB_CondoUnit", "CONDO_UNIT"},
                 {"Risk_TOB_OtherRes", "OTHER_RESIDENTIAL"}, {"Risk_TOB_NonRes", "NON_RESIDENTIAL"},
                 {"Risk_TOB_Mobile", "MOBILE_HOME"}}),
            onlyWhen(object("mobileHome",
                         {text("make", "Risk_TOB_MH_Make"), text("model", "Risk_TOB_MH_Model"),
                             text("serialNum", "Risk_TOB_MH_SN")}),
                "type", "MOBILE_HOME"),
            boolean("splitLevel", "Risk_Split_Yes"), boolean("buildingElevated", "Risk_Bldg_Elevated_Yes"),
            choice("residency", {{"Risk_Res_Principal", "PRINCIPAL"}, {"Risk_Res_Seasonal", "SEASONAL"}}),
            object("occupancy",
                {choice("type",
                     {{"Risk_Occ_Owner", "OWNER"}, {"Risk_Occ_Tenant", "TENANT"}, {"Risk_Occ_State", "STATE_OWNED"},
                         {"Risk_Occ_UnOcc", "UNOCCUPIED"}}),
                    flags("occupiedFloor",
                        {{"Risk_Fl_Occ_Base", "BASEMENT"}, {"Risk_Fl_Occ_1", "FIRST_FLOOR"},
                            {"Risk_Fl_Occ_2", "SECOND_AND_OR_ABOVE"}})}),
            object("title", {boolean("verified", "Risk_TitleVer_Yes"), text("source", "Risk__TitleVer_Source")}),
            choice("floor", {{"Risk_NumFl_1", 1}, {"Risk_NumFl_2", 2}, {"Risk_NumFl_3", 3}}),
            object("basement",
                {choice("type",
                     {{"Risk_Basement_None", "NONE"}, {"Risk_Basement_Unfinished", "UNFINISHED"},
                         {"Risk_Basement_Finished", "FINISHED"}}),
                    boolean("floodProofed", "Risk_BasementFloodProofed_Yes"),
                    object("height", {integer("feet", "Risk_Height_Ft"), integer("inches", "Risk_Height_In")})}),
            choice("underConstruction",
                {{"Risk_UnderConst_No", "NONE"}, {"Risk_UnderConst_New", "NEW_BUILDING"},
                    {"Risk_UnderConst_Improve", "IMPROVEMENT_IN_PROGRESS"}}),
            choice("priorConditionBuilding", conditionOf("Risk_Bldg_ProirCondition")),
            choice("priorConditionContents", conditionOf("Risk_Cont_ProirCondition")),
            text("floodZone", "Risk_Flood_Zone"), date("firmDate", "Risk_Firm_Date", When::NonEmpty),
            date("constructionDate", "Risk_Date_of_Construction", When::NonEmpty),
            object("foundation",
                {flags("pile",
                     {{"Risk_FS_Piles_Conc", "CONCRETE"}, {"Risk_FS_Piles_Wood", "WOOD"},
                         {"Risk_FS_Piles_Steel", "STEEL"}}),
                    flags("pier",
                        {{"Risk_FS_Piers_Reinf_Conc", "REINFORCED_CONCRETE"},
                            {"Risk_FS_Piers_Reinf_Block", "REINFORCED_BLOCK"},
                            {"Risk_FS_Piers_UnReinf_Block", "UNREINFORCED_BLOCK"}, {"Risk_FS_Piers_Brick", "BRICK"},
                            {"Risk_FS_Piers_Other", "OTHER"}, {"Risk_FS_Piers_Wood", "WOOD_POSTS"}}),
                    flags("wall",
                        {{"Risk_FS_Walls_Reinf_Conc", "REINFORCED_CONCRETE"}, {"Risk_FS_Walls_Block", "BLOCK"},
                            {"Risk_FS_Walls_Reinf_Conc_Shear", "REINFORCED_CONCRETE_SHEAR"},
                            {"Risk_FS_Walls_Treated_Plywood", "TREATED_PLYWOOD"}, {"Risk_FS_Walls_Brick", "BRICK"},
                            {"Risk_FS_Walls_Other", "OTHER"}, {"Risk_FS_Walls_Conc_Slab", "CONCRETE_SLAB"},
                            {"Risk_FS_Walls_OtherX", "OTHER"}}),
                    textIfFlag("wallOther", "Risk_FS_Other_Text", "Risk_FS_Walls_OtherX"),
                    choice("areaEnclosure",
                        {{"Risk_Foundation_None", "NONE"}, {"Risk_Foundation_Break", "BREAKAWAY_WALLS"},
                            {"Risk_Foundation_Unfinished", "UNFINISHED"}, {"Risk_Foundation_Finished", "FINISHED"}})}),
            object("exteriorWall",
                {flags("material",
                     {{"Risk_EW_Reinf_Conc", "REINFORCED_CONCRETE"}, {"Risk_EW_Conc_Block", "CONCRETE_BLOCK"},
                         {"Risk_EW_Wood", "WOOD_STUD"}, {"Risk_EW_Steel_Glass", "STEEL_AND_GLASS"},
                         {"Risk_EW_Brick", "BRICK_OR_STONE"}, {"Risk_EW_Other", "OTHER"}}),
                    textIfFlag("materialOther", "Risk_EW_Other_Text", "Risk_EW_Other"),
                    flags("surface",
                        {{"Risk_EWTreat_Unfinished", "UNFINISHED"}, {"Risk_EWTreat_Stone", "STONE_BRICK_VENEER"},
                            {"Risk_EWTreat_Stucco", "STUCCO"}, {"Risk_EWTreat_Wood", "WOOD_SIDING"},
                            {"Risk_EWTreat_Metal", "METAL_SHEATHING_SIDING"},
                            {"Risk_EWTreat_Vinyl", "VINYL_SHEATHING_SIDING"}, {"Risk_EWTreat_Other", "OTHER"}}),
                    textIfFlag("surfaceOther", "Risk_EWTreat_Other_Text", "Risk_EWTreat_Other")})});
}

// The insurance, risk and origin objects are written whatever the section holds: from an empty one
// they carry zeros, false, empty texts and the fallbacks of their choices. The top-level dates and
// texts, in contrast, are left out when empty.
std::vector<MemberRule> preliminaryReport()
{
    // Three choices here have a fallback and are therefore present in each report: the contents
    // "type" falls back to "OTHER", and the origin's "cause" and "trait" to "NOT_AVAILABLE". The
    // other choices vanish when none of their flags is set.
    return {date("reportDate", "DateOfReport", When::NonEmpty), date("assignedDate", "DateAssigned", When::NonEmpty),
        date("contactedDate", "DateInsContacted", When::NonEmpty),
        date("inspectedDate", "DateLossInspected", When::NonEmpty), text("insured", "PrimaryInsured", When::NonEmpty),
        text("propertyAddress", "PropertyAddress", When::NonEmpty),
        text("propertyCity", "PropertyCity", When::NonEmpty), text("propertyState", "PropertyState", When::NonEmpty),
        text("propertyZip", "PropertyZip", When::NonEmpty), date("lossDate", "LossDate", When::NonEmpty),
        object("enclosures",
            {integer("buildingWorksheets", "Enc_BldgWS_Count", When::Flag, "Enc_BldgWrkSheet"),
                integer("contentsWorksheets", "Enc_ContWS_Count", When::Flag, "Enc_ContWrkSheet"),
                integer("photographs", "Enc_PhotoWS_Count", When::Flag, "Enc_Photos"),
                integer("narratives", "Enc_NarWS_Count", When::Flag, "Enc_Narrative"), one("proofOfLoss", "Enc_POL"),
                one("rcProof", "Enc_RCProof"), text("other1", "Enc_Other_1_Desc", When::NonEmpty),
                text("other2", "Enc_Other_2_Desc", When::NonEmpty)},
            When::AnyMember),
        object("insurance",
            {date("effectiveDate", "Ins_Cov_Term_From", When::NonEmpty),
                date("expirationDate", "Ins_Cov_Term_To", When::NonEmpty),
                choice("coverageVerified",
                    {{"Ins_Verified_NFIP", "NFIP"}, {"Ins_Verified_Agent", "AGENT_DAILY"},
                        {"Ins_Verified_Policy", "INSURED_POLICY"}}),
                choice("program", {{"Ins_Program_Emer", "EMERGENCY"}, {"Ins_Program_Regular", "REGULAR"}}),
                choice("form",
                    {{"Ins_Form_Dwell", "DWELLING"}, {"Ins_Form_GenProp", "GENERAL_PROPERTY"},
                        {"Ins_Form_RCBAP", "RCBAP"}}),
                object("buildingReserve",
                    {number("coverage", "Ins_Bldg_Coverage"), number("deductible", "Ins_Bldg_Deductible"),
                        number("reserve", "Ins_Bldg_Reserve")}),
                object("contentsReserve",
                    {number("coverage", "Ins_Cont_Coverage"), number("deductible", "Ins_Cont_Deductible"),
                        number("reserve", "Ins_Cont_Reserve")}),
                object("advancePayment",
                    {boolean("advanceRequested", "Ins_AdvPay_Yes"), number("building", "Ins_AdvPay_Bldg"),
                        number("contents", "Ins_AdvPay_Cont")})}),
        object("risk",
            {riskBuilding(),
                object("contents",
                    {choice("type", {{"Risk_Cont_Household", "HOUSEHOLD"}}, "OTHER"),
                        choice("location",
                            {{"Risk_Cont_Located_Basement", "BASEMENT"},
                                {"Risk_Cont_Located_BaseAndFirst", "BASEMENT_AND_FIRST_FLOOR"},
                                {"Risk_Cont_Located_First", "FIRST_FLOOR"},
                                {"Risk_Cont_Located_FirstAndAbove", "FIRST_FLOOR_AND_ABOVE"},
                                {"Risk_Cont_Located_SecondAndAbove", "SECOND_FLOOR_AND_ABOVE"}})}),
                object("nearestBodyOfWater",
                    {text("name", "Risk_NearestWater"), text("distance", "Risk_WaterDistance")})}),
        object("origin",
            {date("enteredDate", "Origin_DateEntered", When::NonEmpty),
                date("recededDate", "Origin_DateReceded", When::NonEmpty),
                text("timeWaterRemainedInBuilding", "Origin_TimeInBldg"),
                object("mainWaterLevel",
                    {integer("exteriorInches", "Origin_Bldg_Ext"), integer("interiorInches", "Origin_Bldg_Int")}),
                object("unitWaterLevel",
                    {integer("exteriorInches", "Origin_Apartment_Ext"),
                        integer("interiorInches", "Origin_Apartment_Int")}),
                object("condition",
                    {choice("cause",
                         {{"Origin_Cause_Tidal", "TIDAL_WATER_OVERFLOW"},
                             {"Origin_Cause_Stream", "STREAM_RIVER_LAKE_OVERFLOW"},
                             {"Origin_Cause_Alluvial", "ALLUVIAL_FAN_OVERFLOW"},
                             {"Origin_Cause_Accumulation", "ACCUMULATION_RAIN_SNOW"}},
                         "NOT_AVAILABLE"),
                        choice("trait",
                            {{"Origin_Character_Velocity", "VELOCITY_FLOW"},
                                {"Origin_Character_Ponding", "LOW_VELOCITY_FLOW_OR_PONDING"},
                                {"Origin_Character_Wave", "WAVE_ACTION"}, {"Origin_Character_Mud", "MUD_FLOW"},
                                {"Origin_Character_Erosion", "EROSION"}},
                            "NOT_AVAILABLE")}),
                boolean("generalTemporaryCondition", "Origin_GenCond_Yes"),
                boolean("controlFailure", "Origin_Failure_Control_Yes"),
                boolean("unnaturalCause", "Origin_OtherNatural_Yes")})};
}

// --- The advance payment request ("ADVPAY", section "NFIPADVPAY") and the proof of loss ("POL",
// section "NFIPPOL", whose report date is made apart)

std::vector<MemberRule> advancePayment()
{
    // The date has no NonEmpty condition, so a missing AdvPayDate is sent as "". Missing amounts
    // are sent as 0.
    return {date("advanceDate", "AdvPayDate"),
        object("building", {number("advance", "BuildingAdvance"), number("reserve", "BuildingReserve")}),
        object("contents", {number("advance", "ContentsAdvance"), number("reserve", "ContentsReserve")})};
}

std::vector<MemberRule> proofOfLoss()
{
    // Missing texts become "" and missing amounts 0, so an incomplete section still gives the full
    // set of members. The report date is not in this table because it is put together from three
    // keys, which no Kind can do.
    return {object("loss", {text("cause", "TypeofLoss"), text("description", "LossDesc")}),
        object("lossAmount",
            {number("coverageAmount", "FullInsAmt"), number("buildingAcv", "BldgACV"), number("contentsAcv", "UPPACV"),
                number("totalAcv", "ALLACV"), number("repairCost", "TotRCVAmt"),
                number("depreciationAmount", "TotDepAmt"), number("lossAcv", "ACVLoss"),
                number("deductibleAmount", "DeductAmt"), number("netAmount", "NetAmt")})};
}

// --- Building the members

constexpr std::string_view ClaimTotalLabel = "Total Building Claim:   ";
// Carries no label, so a missing key fails the label test in Builder::member and the total is left
// out, not sent as 0.
constexpr std::string_view ClaimTotalDefault = "0.0";
// The last number tried: a key such as PH_Alt4_Date is never read.
constexpr int NumberedCount = 3;
// Two-digit years 00 to 30 are this century's, the rest the last one's.
constexpr int TwoDigitYearPivot = 30;

// Every occurrence of the label in any letter case removed.
std::string withoutLabel(const std::string &value)
{
    // The search runs on upper-cased copies while the pieces are cut from the original, so the
    // positions must agree: this relies on UpperCase keeping the length of the text.
    const std::string upperLabel = text::UpperCase(ClaimTotalLabel);
    std::string rest;
    std::size_t from = 0;
    const std::string upperValue = text::UpperCase(value);
    for (std::size_t at = upperValue.find(upperLabel); at != std::string::npos;
         at = upperValue.find(upperLabel, from)) {
        // For "Total Building Claim:   1,234.50" the label is found at 0 and is 24 characters
        // long: nothing is added here, `from` becomes 24, and the return adds "1,234.50".
        rest += value.substr(from, at - from);
        // The search goes on behind the label just removed, so a label that would arise from
        // joining the remaining pieces is not looked for.
        from = at + upperLabel.size();
    }
    return rest + value.substr(from);
}

// Turns rule tables into JSON for one section of the ini text. `members` asks `member` about each
// rule, `member` passes most kinds on to `converted`, and that calls back into `members` for
// objects and, through `numberedArray`, for array entries. The current array number is the one
// thing that changes between calls, and it acts on each key that is looked up.
class Builder
{
public:
    Builder(const files::IniText &ini, std::string section)
        : m_ini(ini)
        , m_section(std::move(section))
    {
    }

    // Starts from an explicit empty object, so a table whose rules all drop out gives {} and not
    // null. The object is handed to `member` while it is still being filled, which is how a rule
    // can see the siblings before it.
    OrderedJson members(const std::vector<MemberRule> &rules)
    {
        OrderedJson object = OrderedJson::object();
        for (const MemberRule &rule : rules)
            if (std::optional<OrderedJson> made = member(rule, object))
                object[rule.member] = std::move(*made);
        return object;
    }

    // All ini reads of this class and of lossDate pass through here, so "<n>" is expanded alike in
    // value keys, condition keys and flag keys. The text comes back in the ini's own encoding.
    std::string raw(const std::string &key, std::string_view defaultValue = {}) const
    {
        return m_ini.readString(m_section, expanded(key), defaultValue);
    }

private:
    std::string expanded(const std::string &key) const
    {
        // While entry 2 is being built, "PH_Alt<n>_Cost" becomes "PH_Alt2_Cost". Outside a
        // numbered array the key is used unchanged.
        return m_number ? replaceAll(key, "<n>", std::to_string(*m_number)) : key;
    }
    // For values that go into the JSON as text, which has to be UTF-8. Flags and numbers are read
    // with `raw`, as they need no conversion.
    std::string utf8(const std::string &key) const { return text::toUtf8(raw(key)); }
    // An exact comparison: "01", "true" and a missing key all count as not set.
    bool isSet(const std::string &key) const { return raw(key) == "1"; }

    std::optional<OrderedJson> member(const MemberRule &rule, const OrderedJson &siblings);
    OrderedJson converted(const MemberRule &rule);
    std::optional<OrderedJson> chosen(const MemberRule &rule) const;
    OrderedJson numberedArray(const MemberRule &rule);

    // A reference, not a copy: the ini text has to outlive the builder.
    const files::IniText &m_ini;
    const std::string m_section;
    // Has a value only while numberedArray runs. There is room for one number, so numbered arrays
    // cannot be nested: the inner one would clear it while the outer entry still needs it.
    std::optional<int> m_number;
};

// Returns no value when the member is to be left out. The condition is tested first; then come the
// two kinds that may themselves find nothing to write, Choice and ClaimTotal; the rest goes
// through `converted`, which always gives a value.
std::optional<OrderedJson> Builder::member(const MemberRule &rule, const OrderedJson &siblings)
{
    switch (rule.when) {
    case When::NonEmpty:
        // Looks at the stored text, before any conversion, so a number that cannot be read would
        // still count as present.
        if (raw(rule.key).empty())
            return std::nullopt;
        break;
    case When::Flag:
        if (!isSet(rule.conditionKey))
            return std::nullopt;
        break;
    case When::SiblingIs:
        // The test for presence must come first: `siblings` is const, so indexing it cannot create
        // a missing member. When no Risk_TOB flag is set, "type" does not exist and "mobileHome"
        // is left out with it.
        if (!siblings.contains(rule.conditionKey) || siblings[rule.conditionKey] != rule.conditionValue)
            return std::nullopt;
        break;
    case When::Always:
    // Cannot be decided yet: whether anything is inside is known only after the value is made, so
    // the test follows at the end.
    case When::AnyMember:
        break;
    }
    if (rule.kind == Kind::Choice)
        return chosen(rule);
    if (rule.kind == Kind::ClaimTotal) {
        const std::string total = raw(rule.key, ClaimTotalDefault);
        // The label decides whether there is a total at all: "500.00" alone is left out, while
        // "Total Building Claim:   500.00" gives 500. The label may stand anywhere in the text and
        // in any letter case.
        if (text::UpperCase(total).find(text::UpperCase(ClaimTotalLabel)) == std::string::npos)
            return std::nullopt;
        const std::string rest = withoutLabel(total);
        const double amount = core::IniAmount(rest);
        // JSON has no form for infinity or NaN. A plain Number turns these into 0, but a labelled
        // total that is not finite raises, and as BuildReportData does not catch this for the
        // final report, the caller gets the error.
        if (!std::isfinite(amount))
            throw platform::ConvertError("'" + rest + "' is not a valid floating point value");
        return amount;
    }
    OrderedJson made = converted(rule);
    // An object without members and an array without entries both count as empty here, which
    // removes "enclosures", "alterations" or a list of flags when nothing was answered.
    if (rule.when == When::AnyMember && made.empty())
        return std::nullopt;
    return made;
}

// Makes the value with no regard to the rule's condition, which `member` has already tested.
// Missing or unreadable input gives a neutral value such as "", 0 or false.
OrderedJson Builder::converted(const MemberRule &rule)
{
    switch (rule.kind) {
    case Kind::Text:
        return utf8(rule.key);
    case Kind::Date:
        // "03-07-2024" becomes "03/07/2024". The text is not checked to be a date, and an empty
        // one stays empty.
        return replaceAll(utf8(rule.key), "-", "/");
    case Kind::Number: {
        // A negative money answer stands in parentheses in the ini text.
        const double number = core::IniAmountDef(raw(rule.key), 0);
        // Text may still be read as infinity or NaN, which JSON cannot carry, so these become 0
        // like other unusable numbers.
        return std::isfinite(number) ? number : 0.0;
    }
    case Kind::Integer:
        return text::StrToIntDef(raw(rule.key), 0);
    case Kind::Boolean:
        return isSet(rule.key);
    case Kind::One:
        return 1;
    case Kind::Flags: {
        // Made as an array from the start, so that with no flag set the result is [] and can be
        // recognised as empty by `member`.
        OrderedJson values = OrderedJson::array();
        for (const auto &[key, text] : rule.choices)
            if (isSet(key))
                values.push_back(text);
        return values;
    }
    case Kind::Object:
        // The array number stays in force through this call, so an object nested in a numbered
        // entry may use "<n>" in its keys as well.
        return members(rule.members);
    case Kind::Numbered:
        return numberedArray(rule);
    // Both kinds are dealt with in `member` before it calls this method. They are listed so that
    // the switch names each kind, and the null below is not reached for them from there.
    case Kind::Choice:
    case Kind::ClaimTotal:
        break;
    }
    return nullptr;
}

// The first flag that is set wins and later ones are ignored: with Risk_Occ_Owner and
// Risk_Occ_Tenant both "1", the result is "OWNER".
std::optional<OrderedJson> Builder::chosen(const MemberRule &rule) const
{
    for (const auto &[key, text] : rule.choices)
        if (isSet(key))
            return text;
    // Either the fallback value or, when the rule has none, no value, which makes `members` skip
    // the member.
    return rule.none;
}

// The number belongs to the keys, not to the place in the array. With PH_Alt1_Date and
// PH_Alt3_Date filled and PH_Alt2_Date empty, the array has two entries, and the second is built
// from the keys of number 3.
OrderedJson Builder::numberedArray(const MemberRule &rule)
{
    OrderedJson entries = OrderedJson::array();
    for (int number = 1; number <= NumberedCount; ++number) {
        // Set before the condition is read, because the condition key contains "<n>" itself.
        m_number = number;
        if (!raw(rule.conditionKey).empty())
            entries.push_back(members(rule.members));
    }
    // Ends the numbering, so that rules after the array are looked up by their plain keys again.
    m_number.reset();
    return entries;
}

// Completes a two-digit year around the pivot: "24" gives 2024, "30" gives 2030 and "31" gives
// 1931.
int fullYear(const std::string &yearText)
{
    constexpr std::size_t TwoDigits = 2;
    const int year = text::StrToInt(yearText);
    // The length of the trimmed text decides, not its value: "1999" is taken as it is, and so is
    // "024", which stays the year 24.
    if (text::Trim(yearText).size() > TwoDigits)
        return year;
    return year + (year <= TwoDigitYearPivot ? 2000 : 1900);
}

// LossMonth/LossDay/LossYear as "MM/DD/YYYY". Raises platform::ConvertError for no valid date.
std::string lossDate(const Builder &builder)
{
    // StrToInt and not StrToIntDef: a date has no sensible default, so a part that is no number
    // must end the attempt with an error.
    const int month = text::StrToInt(builder.raw("LossMonth"));
    const int day = text::StrToInt(builder.raw("LossDay"));
    const int year = fullYear(builder.raw("LossYear"));
    // Checked with the completed year, since leap years depend on it: 2/29/24 is valid as 2024,
    // but 2/29/23 is refused. The message repeats the three texts as they were stored, not the
    // numbers read from them.
    if (!text::IsValidDate(year, month, day))
        throw platform::ConvertError("'" + builder.raw("LossMonth") + "/" + builder.raw("LossDay") + "/"
            + builder.raw("LossYear") + "' is not a valid date");
    // "MM/DD/YYYY" takes 10 characters and the closing NUL, so 16 are enough. Month 3, day 7 and
    // year "24" come out as "03/07/2024".
    std::array<char, 16> formatted{};
    std::snprintf(formatted.data(), formatted.size(), "%02d/%02d/%04d", month, day, year);
    return formatted.data();
}

// Puts the report date and the table's members side by side in one object. The date is made first,
// so an invalid one raises before the rest is built.
OrderedJson proofOfLossData(Builder &builder)
{
    OrderedJson data = OrderedJson::object();
    data["reportDate"] = lossDate(builder);
    const OrderedJson rest = builder.members(proofOfLoss());
    // Copied one by one, so that "loss" and "lossAmount" stand next to "reportDate" and not one
    // level below it.
    for (const auto &[member, made] : rest.items())
        data[member] = made;
    return data;
}

} // namespace

// The type is compared exactly, in upper case; for any other type the description is left
// untouched. For the four known types an existing "report-data" is replaced.
void BuildReportData(std::string_view attachmentType, const files::IniText &ini, net::OrderedJson &description)
{
    if (attachmentType == "FINAL")
        description["report-data"] = Builder(ini, "NFIPFINAL").members(finalReport());
    else if (attachmentType == "PRE")
        description["report-data"] = Builder(ini, "NFIPPRELIM").members(preliminaryReport());
    else if (attachmentType == "ADVPAY" || attachmentType == "POL") {
        // The service takes these reports without their data: what cannot be built stays out.
        try {
            // One builder serves both types, as they differ in section and table but share the
            // handling of errors.
            Builder builder(ini, attachmentType == "POL" ? "NFIPPOL" : "NFIPADVPAY");
            description["report-data"] =
                attachmentType == "POL" ? proofOfLossData(builder) : builder.members(advancePayment());
        } catch (const platform::ConvertError &) {
            // A proof of loss with LossMonth "13" ends here and goes out without "report-data".
            // The erase also removes a value that was there before the call, so old data never
            // stands in for data that could not be built. Errors of other types are not caught and
            // go on to the caller.
            description.erase("report-data");
        }
    }
}

} // namespace uploader

/*
 * Answers the general prompts of claim forms: an upper-case prompt is looked up by exact text in
 * one constant table, and the rule of the first equal row is run. Rules take no arguments and read
 * the current row of core::ClaimTable, the phone book, the estimates or the user's preferences at
 * that moment, so the claim table must already stand on the wanted claim. Small helpers gather,
 * join and cut the texts, and inText, inPText or notFound packs the result. Phone-book reads go
 * through the form value cache, which spares repeated lookups while a scope is open.
 */
#include "GenericClaimFields.h"

#include "EstimateValues.h"
#include "FormValueCache.h"
#include "values/FormFieldValues.h"

#include <engine/Base64.h>

#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <files/Paths.h>
#include <files/SharedFile.h>
#include <text/Errors.h>
#include <printing/ReportBlocks.h>
#include <text/Format.h>

#include <QBuffer>
#include <QImage>
#include <QFile>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <vector>

namespace values {

namespace {

using printing::NameOrder;

// Applied to single parts before they are joined, not to the finished text, so a joined answer may
// be longer.
constexpr std::size_t ShortTextLength = 80;
// The claim's street memo goes through a character buffer of this size (its last place the terminating zero).
constexpr std::size_t StreetBufferSize = 127;
// Separates the lines of multi-line addresses. One-line variants of the same address pass a comma
// and a space instead.
constexpr std::string_view CrLf = "\r\n";

// Fills the first text and leaves the second unset. The answer counts as found even when the value
// is empty, which tells an empty column from an unknown prompt.
GenericAnswer inText(std::string value)
{
    return {std::move(value), std::nullopt, true};
}

// Leaves the first text empty and sets the second, the form used by most street and address rules.
// Switching a rule between inText and inPText changes which member the caller finds its value in.
GenericAnswer inPText(std::string value)
{
    return {{}, std::move(value), true};
}

// Differs from inText({}), which is a found answer that happens to be empty.
GenericAnswer notFound()
{
    return {};
}

// Reads whatever row the shared claim table stands on at the call; nothing is kept between
// prompts.
db::Field claimField(std::string_view column)
{
    return core::ClaimTable->fieldByName(column);
}

// Gives the column as the field itself renders it. Date columns read this way skip the empty test
// and the date format of claimShortDate.
std::string claimText(std::string_view column)
{
    return claimField(column).asText();
}

// Text of up to 80 characters passes unchanged, and empty input is fine because the cut starts at
// position 0.
std::string short80(std::string_view value)
{
    return std::string(value.substr(0, ShortTextLength));
}

// Non-empty lines joined; the separator goes before every non-empty line but the source's first
// line, so a source whose first line is empty starts with it.
std::string joinLines(const std::vector<std::string> &lines, std::string_view separator)
{
    // With a comma and space as separator, the lines "12 Elm", "" and "Unit 3" give "12 Elm, Unit
    // 3": the empty line leaves no doubled separator.
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        // Tests the position and not the text built so far, unlike Join. The lines "" and "Unit 3"
        // therefore give ", Unit 3".
        if (i > 0)
            joined += separator;
        joined += lines[i];
    }
    return joined;
}

// Looks at the tail alone: an empty tail leaves the head untouched, with no dangling separator,
// while an empty head still gets the separator before a tail that has text. The address rules use
// it to put the city line after the street lines.
std::string appendWhenNotEmpty(std::string head, std::string_view separator, std::string_view tail)
{
    if (!tail.empty()) {
        head += separator;
        head += tail;
    }
    return head;
}

// ---- The building blocks ----------------------------------------------------------------------

std::string PB(std::string_view kind, std::string_view field)
{
    return PhoneBookField(kind, field, 0);
}

// Returns the name at full length; callers that want it limited apply short80 themselves.
std::string Person(std::string_view kind)
{
    return PhoneBookPersonName(kind);
}

// Collects the role's street lines one by one. With a cache scope open, the count and the reads
// share one phone-book entry; without one, each is a read of its own. A role without street lines
// gives empty text.
std::string Lines(std::string_view kind, std::string_view separator)
{
    std::vector<std::string> lines;
    const int count = CountPhoneBookFieldLines(kind, "Address 2");
    for (int i = 0; i < count; ++i)
        lines.push_back(PhoneBookField(kind, "Address 2", i));
    return joinLines(lines, separator);
}

// Uses the fields numbered 2, the same set from which Lines takes the street, so street and city
// come from one address. Keep the numbers in step when changing either.
std::string CSZ(std::string_view kind)
{
    return printing::FormatCityStateZip(PB(kind, "City 2"), PB(kind, "State 2"), PB(kind, "Zip 2"));
}

// Takes column names, not values: the formatter reads them from the claim table's current row.
// Passing a city's text here would make it look for a column of that name.
std::string ClaimCSZ(std::string_view city, std::string_view state, std::string_view zip)
{
    return printing::FormatCityStateZipFields(*core::ClaimTable, city, state, zip);
}

// The claim table's counterpart of Lines. The field is fetched once and serves both the count and
// the reads.
std::string MemoLines(std::string_view column, std::string_view separator)
{
    const db::Field field = claimField(column);
    std::vector<std::string> lines;
    const int count = printing::CountFieldLines(field);
    for (int i = 0; i < count; ++i)
        lines.push_back(printing::GetFieldLine(field, i));
    return joinLines(lines, separator);
}

// Cuts each part to 80 characters, drops empty ones and puts the separator between those that
// remain. Three full parts joined by " & " reach 3 * 80 + 2 * 3 = 246 characters. The parts are
// views, so temporaries such as claimText results must be passed directly in the call, where they
// live until it returns.
std::string Join(std::initializer_list<std::string_view> parts, std::string_view separator)
{
    std::string joined;
    for (std::string_view part : parts) {
        const std::string cut = short80(part);
        if (cut.empty())
            continue;
        // Asks whether text was already written, so a missing first part leaves no leading
        // separator: "" and "First Bank" give "First Bank".
        if (!joined.empty())
            joined += separator;
        joined += cut;
    }
    return joined;
}

// Goes through parties 1 to 3 and skips those without a name, so a gap at party 2 still gives
// "first & third". Unlike Join it does not shorten the names.
std::string JoinInsuredNames(NameOrder order)
{
    std::string joined;
    for (int party = 1; party <= 3; ++party) {
        const std::string name = printing::GetInsuredName(party, order);
        if (name.empty())
            continue;
        if (!joined.empty())
            joined += " & ";
        joined += name;
    }
    return joined;
}

// Gives the phone-book role for the prompts that follow the organisation preference; whatever is
// not a carrier counts as the adjusting company. The role is spelled AdjCompany, while the claim
// column read by adjCoOrCarrier is ADJCompany.
std::string kindOfOrganisation()
{
    return ReadOrganisationKind() == OrganisationKind::Carrier ? "Carrier" : "AdjCompany";
}

// ---- Dates ------------------------------------------------------------------------------------

// An empty date column gives empty text: day 0 would print as 30 December 1899.
GenericAnswer claimShortDate(std::string_view column)
{
    // The field is held so that the null test and the conversion look at the same column.
    const db::Field field = claimField(column);
    if (field.isNull())
        return inText({});
    return inText(text::DateToStr(field.asDateTime()));
}

// Gives no value for an empty column, so the day, month and year rules can answer with empty text
// and not with parts of day 0.
std::optional<text::DateParts> lossDate()
{
    const db::Field field = claimField("DateOfLoss");
    if (field.isNull())
        return std::nullopt;
    return text::DecodeDate(field.asDateTime());
}

// The member pointer picks day, month or year, letting one function serve three prompts. The
// number is not padded: the seventh day gives "7".
GenericAnswer lossDatePart(int text::DateParts::*part)
{
    const std::optional<text::DateParts> date = lossDate();
    return inText(date ? std::to_string((*date).*part) : std::string());
}

// The month comes out as an English word whatever the system's language: month 3 gives "March".
GenericAnswer lossMonthName()
{
    const std::optional<text::DateParts> date = lossDate();
    return inText(date ? EnglishMonthName(date->month) : std::string());
}

// An empty loss date gives empty text before the time is looked at, so a time is not printed
// against day 0.
GenericAnswer waterEnteredBuilding()
{
    const db::Field date = claimField("DateOfLoss");
    if (date.isNull())
        return inText({});
    // Date and time sit in separate columns and are merged first, because the format below prints
    // both from one value.
    const text::TDateTime when = text::combineDateTime(date.asDateTime(), claimField("TimeOfLoss").asDateTime());
    // NN stands for the minutes, since MM is the month. With the AM/PM marker the hour runs on a
    // twelve-hour clock, so 14:05 prints as 02:05 PM.
    return inText(text::FormatDateTime("MM/DD/YYYY HH:NN AM/PM", when));
}

// ---- Money of the estimates -------------------------------------------------------------------

GenericAnswer paymentRecommendation()
{
    // Adds NetClaim over the four estimate kinds and skips a kind that is not used on forms. With
    // 12000 for the building, 3000 for contents, 500 for Ale and no Aps, the answer is the money
    // format of 15500; with none in use it is that of 0.
    double sum = 0;
    for (EstimateKind kind : {EstimateKind::Building, EstimateKind::Aps, EstimateKind::Contents, EstimateKind::Ale})
        if (const auto figures = FiguresOf(kind))
            sum += figures->NetClaim;
    return inText(MoneyText(sum));
}

// Covers Building and Aps, whereas the flood report's R/C CLAIM prompt covers the building alone,
// so the two amounts may differ on one claim.
GenericAnswer rccRecommended()
{
    double sum = 0;
    // The limit caps each estimate before the sum, so room left under one limit cannot cover the
    // other. Withheld 5000 with 3000 remaining and withheld 1000 with 4000 remaining give 3000 +
    // 1000 = 4000; capping the totals would give 6000.
    for (EstimateKind kind : {EstimateKind::Building, EstimateKind::Aps})
        if (const auto figures = FiguresOf(kind); figures && figures->RccApplies && figures->RccHolds)
            sum += std::min(figures->WithheldRecoverable, figures->LimitRemaining);
    return inText(MoneyText(sum));
}

// Without the kind's estimate on forms these two leave the answer unfound.
GenericAnswer limitWhenUsed(EstimateKind kind)
{
    // Without this test LimitText would answer with the money format of 0, which a reader of the
    // form could not tell from a real limit of 0.
    if (!EstimateUsedOnForms(kind))
        return notFound();
    return inText(LimitText(kind));
}

// Serves CLAIM DEDUCT AMT. The prompt BLDG. DEDUCTIBLE AMT. calls DeductibleText directly and so
// answers 0 where this one is unfound.
GenericAnswer deductibleWhenUsed(EstimateKind kind)
{
    if (!EstimateUsedOnForms(kind))
        return notFound();
    return inText(DeductibleText(kind));
}

// ---- Signatures -------------------------------------------------------------------------------

constexpr qsizetype BitmapBitCountOffset = 28;
// The one depth that gets converted below; pictures of other depths keep the format in which Qt
// loaded them.
constexpr int TrueColourBits = 24;

// The scramble runs over the stored rows, so the picture is unscrambled in the file's own pixel
// layout: a 24-bit file's rows are blue, green, red.
QImage readStoredBitmap(const QByteArray &bytes)
{
    // Data that Qt cannot read as a BMP gives a null image, not an exception.
    QImage image = QImage::fromData(bytes, "BMP");
    // Two bytes are read from offset 28, so at least 30 must be present; shorter data skips the
    // depth check.
    if (bytes.size() >= BitmapBitCountOffset + 2) {
        // The header stores the depth low byte first: 0x18 followed by 0x00 gives 24. The casts to
        // unsigned keep bytes of 0x80 and above from turning negative before they are combined.
        const int bitCount = static_cast<unsigned char>(bytes[BitmapBitCountOffset])
            | static_cast<unsigned char>(bytes[BitmapBitCountOffset + 1]) << 8;
        // Qt may hold a 24-bit file in a wider pixel format. Converting to BGR888 brings back
        // three bytes per pixel in the stored order, which the unscrambling depends on.
        if (bitCount == TrueColourBits)
            image = image.convertToFormat(QImage::Format_BGR888);
    }
    return image;
}

// Far above any signature picture.
constexpr std::size_t SignatureFileLimit = 16 * 1024 * 1024; // bytes

// Reads the stored signature, unscrambles it, writes it as a BMP into memory and returns that as
// Base64 text. A file that cannot be read gives an empty string, so callers need no error handling
// for it.
std::string ImageFileToBase64(const std::filesystem::path &fileName)
{
    // The graphics folder is shared: a link, pipe or device at the signature's name gives no
    // signature, as an unreadable file does, never another file's bytes on the form.
    std::optional<std::string> stored;
    // Just platform::FileError is swallowed here; other exceptions still reach the caller. After a
    // failed read the optional stays empty.
    try {
        stored = files::readSharedFile(fileName, SignatureFileLimit, "a picture");
    } catch (const platform::FileError &) {
    }
    if (!stored)
        return {};
    // Decoding comes first because the scramble works on pixel rows, not on the file's bytes. The
    // call takes the stored picture to the plain one.
    const QImage plain = core::ScrambleBitmap(readStoredBitmap(QByteArray::fromStdString(*stored)));
    // The buffer device writes into this array through a pointer, so the array has to be declared
    // before the device and outlive it.
    QByteArray bytes;
    QBuffer device(&bytes);
    // Opened for writing before the writer gets it. The format is named explicitly, as a memory
    // device has no file extension to infer it from.
    device.open(QIODevice::WriteOnly);
    QImageWriter(&device, "bmp").write(plain);
    // The encoder works on streams, so the bytes are copied into one. toStdString keeps the full
    // length, including the zero bytes a BMP contains.
    std::istringstream source(bytes.toStdString());
    std::ostringstream target;
    engine::Base64EncodeStream(source, target);
    return target.str();
}

// Gives the same Base64 text in both members of the answer, so a caller finds the picture in
// either. With no readable file the answer is still found, with both texts empty.
GenericAnswer signature(std::string_view prefix)
{
    const std::filesystem::path folder = files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias));
    // The current user's number picks the file: for user 12 the prefix SG gives SG12.DAT and SGM
    // gives SGM12.DAT. As digits follow the prefix, the user's own and the mentor's signature
    // cannot share a name.
    const std::string name = std::string("Graphics\\") + std::string(prefix) + std::to_string(core::CurrentUserID) + ".DAT";
    std::string image = ImageFileToBase64(files::resolvePath(folder, name));
    return {image, image, true};
}

// ---- The prompts ------------------------------------------------------------------------------

using GenericRule = GenericAnswer (*)();

// A row's prompt is compared character for character, so leading or doubled spaces, stops and
// spelling variants matter and need rows of their own. The table states its size: one row too many
// does not compile, while one too few leaves a row with an empty prompt and a null rule, which an
// empty prompt would match and call. Change the size together with the rows.
struct GenericField
{
    // A view of a string literal, which lives as long as the program.
    std::string_view prompt;
    // A plain function pointer, so a lambda in the table may not capture anything. Helpers that
    // take an argument are wrapped in a lambda that fixes it.
    GenericRule rule;
};

GenericAnswer claimNumber() { return inText(claimText("ClaimNumber")); }
GenericAnswer usersClaimName() { return inText(claimText("UsersClaimName")); }
GenericAnswer carrier() { return inText(claimText("Carrier")); }
GenericAnswer agency() { return inText(claimText("Agency")); }
GenericAnswer policyNumber() { return inText(claimText("PolicyNumber")); }
// The policy dates are given as the column's own text, without the date format of claimShortDate.
GenericAnswer policyFrom() { return inText(claimText("PolicyFrom")); }
GenericAnswer policyTo() { return inText(claimText("PolicyTo")); }
GenericAnswer homePhone() { return inText(claimText("Primary Ins Home Phone")); }
GenericAnswer workPhone() { return inText(claimText("Primary Ins Work Phone")); }
// Takes the name from the claim's own columns, whereas the neighbouring street, city and phone
// prompts look the same organisation up in the phone book.
GenericAnswer adjCoOrCarrier()
{
    return inText(claimText(ReadOrganisationKind() == OrganisationKind::Carrier ? "Carrier" : "ADJCompany"));
}

// These three share claimShortDate, so a date not yet entered prints as empty text.
GenericAnswer dateContacted() { return claimShortDate("DContacted"); }
GenericAnswer dateAssigned() { return claimShortDate("DAssigned"); }
GenericAnswer dateInspected() { return claimShortDate("DInspected"); }
// Reads the clock when the prompt is answered; the value is not stored with the claim.
GenericAnswer today() { return inText(text::DateToStr(text::Date())); }

// Party 1 is the insured and party 2 is read for the spouse prompts. The name order is chosen by
// the rule, not by the form.
GenericAnswer insured() { return inText(printing::GetInsuredName(1, NameOrder::FirstLast)); }
GenericAnswer insuredLastFirst() { return inText(printing::GetInsuredName(1, NameOrder::LastFirst)); }
GenericAnswer spouseLastFirst() { return inText(printing::GetInsuredName(2, NameOrder::LastFirst)); }
GenericAnswer allInsureds() { return inText(JoinInsuredNames(NameOrder::FirstLast)); }
// When the claim names no loss payee, the insureds stand in, joined by " & ". The stored payee is
// returned uncut.
GenericAnswer lossPayee()
{
    const std::string payee = claimText("LossPayee");
    return inText(payee.empty() ? JoinInsuredNames(NameOrder::FirstLast) : payee);
}
// One lender gives its name alone, two are joined by " & ", and none gives empty text.
GenericAnswer mortgagees() { return inText(Join({claimText("Mortgagee1"), claimText("Mortgagee2")}, " & ")); }
// Lenders come first, then the insured after " / ". The outer Join cuts the lenders again: two
// names of 80 characters make 163, of which 80 remain, so the answer has at most 80 + 3 + 80 = 163
// characters.
GenericAnswer insuredMortgagees()
{
    const std::string lenders = Join({claimText("Mortgagee1"), claimText("Mortgagee2")}, " & ");
    const std::string insuredName = short80(printing::GetInsuredName(1, NameOrder::FirstLast));
    return inText(Join({lenders, insuredName}, " / "));
}
// The phone book's agent comes first; without a name there, the claim's Agency column is used.
// Both are held to 80 characters.
GenericAnswer agentName()
{
    const std::string person = short80(Person("Agent"));
    return inText(person.empty() ? short80(claimText("Agency")) : person);
}
// Without a carrier contact in the phone book the form gets a fixed title, so this answer is not
// empty.
GenericAnswer carrierContact()
{
    const std::string person = short80(Person("Carrier"));
    return inText(person.empty() ? std::string("Claims Examiner") : person);
}
GenericAnswer adjusterName() { return inText(Person("Adjuster")); }

// The phone number is chosen by slot. The adjuster's prompts read slot 1 for work, 3 for fax, 5
// for cell and 8 for local, so a new prompt must use the matching slot.
GenericAnswer adjusterLocal() { return inText(PB("Adjuster", "Phone 8")); }
GenericAnswer adjCompanyName() { return inText(PB("AdjCompany", "Company")); }
GenericAnswer adjCompanyFax() { return inText(PB("AdjCompany", "Phone 3")); }
GenericAnswer adjCompanyPhone() { return inText(PB("AdjCompany", "Phone 1")); }
GenericAnswer adjusterEmail() { return inText(PB("Adjuster", "Email")); }
// Takes a field name and so cannot stand in the table itself; the city, state, zip and phone rows
// call it from lambdas.
GenericAnswer organisationField(std::string_view field) { return inText(PB(kindOfOrganisation(), field)); }

// Street lines and city line stand on separate lines. Without a city line the address ends after
// the street, with no trailing break.
GenericAnswer adjCompanyAddressLines()
{
    return inPText(appendWhenNotEmpty(Lines("AdjCompany", CrLf), CrLf, CSZ("AdjCompany")));
}
// The same pieces as the multi-line address, but joined by commas so that they fit a single-line
// field.
GenericAnswer oneLineAddress(std::string_view kind)
{
    return inPText(appendWhenNotEmpty(Lines(kind, ", "), ", ", CSZ(kind)));
}
GenericAnswer adjCompanyStreet() { return inPText(Lines("AdjCompany", ", ")); }
GenericAnswer agentStreet() { return inPText(Lines("Agent", ", ")); }
GenericAnswer carrierAddress() { return oneLineAddress("Carrier"); }
// Puts the company name above the address.
GenericAnswer forwardAdvanceTo()
{
    std::string company = PB("AdjCompany", "Company");
    // The break is added only to a name that exists, so a missing company leaves no blank first
    // line.
    if (!company.empty())
        company += CrLf;
    return inPText(appendWhenNotEmpty(company + Lines("AdjCompany", CrLf), CrLf, CSZ("AdjCompany")));
}
GenericAnswer mailStreet() { return inPText(MemoLines("Primary Ins Street", ", ")); }
// This and the next function return plain text and not an answer, because several rules build
// longer addresses from them.
std::string mailCityStateZip() { return ClaimCSZ("Primary Ins City", "Primary Ins State", "Primary Ins Zip"); }
std::string lossCityStateZip() { return ClaimCSZ("LCity", "LState", "LZip"); }
// Takes the street memo whole, so its own line breaks stay. The one-line variant uses MemoLines,
// which replaces them with commas.
GenericAnswer mailingAddress()
{
    return inPText(appendWhenNotEmpty(claimText("Primary Ins Street"), CrLf, mailCityStateZip()));
}
GenericAnswer lossLocation() { return inPText(appendWhenNotEmpty(claimText("LStreet"), CrLf, lossCityStateZip())); }
// Joins the street lines and the city line by commas, where lossLocation keeps them on separate
// lines.
GenericAnswer lossAddressOneLine()
{
    return inPText(appendWhenNotEmpty(MemoLines("LStreet", ", "), ", ", lossCityStateZip()));
}
GenericAnswer lossStreetOneLine() { return inPText(MemoLines("LStreet", ", ")); }

// This group answers even when the kind is not used on forms, with the money format of 0. Prompts
// that must stay unfound in that case use limitWhenUsed or deductibleWhenUsed.
GenericAnswer buildingLimit() { return inText(LimitText(EstimateKind::Building)); }
GenericAnswer contentsLimit() { return inText(LimitText(EstimateKind::Contents)); }
GenericAnswer buildingReserve() { return inText(ReserveText(EstimateKind::Building)); }
GenericAnswer contentsReserve() { return inText(ReserveText(EstimateKind::Contents)); }
GenericAnswer apsReserve() { return inText(ReserveText(EstimateKind::Aps)); }
GenericAnswer aleReserve() { return inText(ReserveText(EstimateKind::Ale)); }
GenericAnswer lossType() { return inText(printing::GetLossTypeText()); }
// Claims a prompt on purpose with an empty text. Dropping its row would make the prompt unfound
// instead.
GenericAnswer empty() { return inText({}); }

// Every generic prompt, in the order in which they are tested.
const std::array<GenericField, 220> genericFields{{
    {" DATE/TIME WATER ENTERED BLDG.", waterEnteredBuilding},
    {"2ND INSURED NAME", [] { return inText(printing::GetInsuredName(2, NameOrder::FirstLast)); }},
    {"A.L.E. RESERVE", aleReserve},
    {"A.P.S. RESERVE", apsReserve},
    {"ADJUSTING FIRM ADDRESS", adjCompanyAddressLines},
    {"ADJUSTER LOCAL NUMBER", adjusterLocal},
    {"ADJUSTER LOCAL PHONE", adjusterLocal},
    {"ADJUSTER CELL NUMBER", [] { return inText(PB("Adjuster", "Phone 5")); }},
    {"ADJUSTER WORK NUMBER", [] { return inText(PB("Adjuster", "Phone 1")); }},
    {"ADJUSTER FAX NUMBER", [] { return inText(PB("Adjuster", "Phone 3")); }},
    {"ADJUSTER EMAIL", adjusterEmail},
    {"ADJUSTER TAX ID NO.", [] { return inText(PB("Adjuster", "FTID")); }},
    {"ADJ CO TAX ID", [] { return inText(PB("AdjCompany", "FTID")); }},
    {"ADJUSTER'S SSN", [] { return inText(PB("Adjuster", "Ssn")); }},
    {"ADJ CO OR CARRIER", adjCoOrCarrier},
    {"ADJ CO OR CARRIER STREET", [] { return inPText(Lines(kindOfOrganisation(), CrLf)); }},
    {"ADJ CO OR CARRIER CITY", [] { return organisationField("City 2"); }},
    {"ADJ CO OR CARRIER STATE", [] { return organisationField("State 2"); }},
    {"ADJ CO OR CARRIER ZIP", [] { return organisationField("Zip 2"); }},
    {"ADJ CO OR CARRIER PHONE", [] { return organisationField("Phone 1"); }},
    {"ADJ CO ADDRESS", [] { return oneLineAddress("AdjCompany"); }},
    {"ADJ CO STREET", adjCompanyStreet},
    {"ADJ CO CSZ", [] { return inPText(CSZ("AdjCompany")); }},
    {"ADJUSTER MAILING ADDRESS", [] { return oneLineAddress("Adjuster"); }},
    {"ADJUSTING COMPANY NAME", adjCompanyName},
    {"ADJUSTING COMPANY", adjCompanyName},
    {"ADJUSTER NAME", adjusterName},
    {"ADJUSTER'S NAME", adjusterName},
    {"ADJUSTER", adjusterName},
    {"ADJUSTER FILE NO", claimNumber},
    {"ADJUSTER FILE NUMBER", claimNumber},
    {"ADJUST FIRM FAX", adjCompanyFax},
    {"ADJUST FIRM EMAIL", [] { return inText(PB("AdjCompany", "Email")); }},
    {"ADJ EMAIL", adjusterEmail},
    {"ADJUST FIRM TELEPHONE", adjCompanyPhone},
    {"ADJ CO WORK PHONE", adjCompanyPhone},
    {"ADJUSTERS LICENSE NO", [] { return inText(PB("Adjuster", "License")); }},
    {"ADJUSTERS NFIP LICENSE NO", [] { return inText(PB("Adjuster", "NFIP")); }},
    {"ADJUSTING FIRM STREET", adjCompanyStreet},
    {"ADJUSTING FIRM CITY", [] { return inPText(PB("AdjCompany", "City 2")); }},
    {"ADJUSTING FIRM STATE", [] { return inPText(PB("AdjCompany", "State 2")); }},
    {"ADJUSTING FIRM ZIP", [] { return inPText(PB("AdjCompany", "Zip 2")); }},
    {"AGENTS NAME", agentName},
    {"AGENT NAME", agentName},
    {"AGENCY NAME", agency},
    {"AGENT NAME LOC", agency},
    {"AGENCY", agency},
    {"AGENCY LOCATION", agentStreet},
    {"ALL INSURED NAME", allInsureds},
    {"ALL INTERESTS", allInsureds},
    {"ALL INSUREDS", allInsureds},
    {"ALL INSUREDS NAMES", allInsureds},
    {"ALE COVERAGE AMT", [] { return inText(LimitText(EstimateKind::Ale)); }},
    {"ALE RESERVE AMT.", aleReserve},
    {"ALEBUS RESERVE", aleReserve},
    {"ALE RESERVE", aleReserve},
    {"APS COVERAGE B", [] { return limitWhenUsed(EstimateKind::Aps); }},
    {"APS RESERVE", apsReserve},
    {"APPLICABLE FORM", [] { return inText(claimText("Forms")); }},
    {"HLV FILE", usersClaimName},
    {"BEHALF FIELD", empty},
    {"BUILDING COVERAGE A", buildingLimit},
    {"BRANCH FAX #", adjCompanyFax},
    {"BRANCH TELEPHONE #", adjCompanyPhone},
    {"BRANCH NAME", [] { return inText(PB("AdjCompany", "Branch")); }},
    {"BLDG. COVERAGE AMT.", buildingLimit},
    {"BLDG. DEDUCTIBLE AMT.", [] { return inText(DeductibleText(EstimateKind::Building)); }},
    {"BUILDING RESERVE", buildingReserve},
    {"BLDG. RESERVE AMT.", buildingReserve},
    {"BLDG RESERVE", buildingReserve},
    {"CARRIER ADDRESS 1 LINE", carrierAddress},
    {"CARRIER ADDRESS", carrierAddress},
    {"CARRIER STREET ADDRESS", carrierAddress},
    {"CARRIER STREET", [] { return inPText(Lines("Carrier", ", ")); }},
    {"CARRIER CITY", [] { return inPText(PB("Carrier", "City 2")); }},
    {"CARRIER STATE", [] { return inPText(PB("Carrier", "State 2")); }},
    {"CARRIER ZIP", [] { return inPText(PB("Carrier", "Zip 2")); }},
    {"CARRIER MAILING ADDRESS", [] { return inPText(appendWhenNotEmpty(Lines("Carrier", ", "), CrLf, CSZ("Carrier"))); }},
    {"CARRIER CONTACT", carrierContact},
    {"CARRIER CONTACT NAME", carrierContact},
    {"CARRIER TELEPHONE #", [] { return inText(PB("Carrier", "Phone 1")); }},
    {"CARRIER NAME", carrier},
    {"CARRIER", carrier},
    {"CARRIER FAX #", [] { return inText(PB("Carrier", "Phone 3")); }},
    {"CARRIER EMAIL", [] { return inText(PB("Carrier", "Email")); }},
    {"CAT NO", [] { return inText(claimText("CatNumber")); }},
    {"CATASTROPHE NUMBER", [] { return inText(claimText("CatNumber")); }},
    {"CLAIMANT", allInsureds},
    {"CLAIMANT HOME PHONE", homePhone},
    {"CLAIMANT WORK PHONE", workPhone},
    {"CLAIM DEDUCT AMT", [] { return deductibleWhenUsed(EstimateKind::Building); }},
    {"CLAIM NUMBER", claimNumber},
    {"CLAIM NO", claimNumber},
    {"CLAIMNUMBER", claimNumber},
    {"CLIENT CLAIM #", usersClaimName},
    {"CLIENT CLAIM NO", usersClaimName},
    {"CONTENTS COVERAGE AMT", contentsLimit},
    {"CONT. COVERAGE AMT.", contentsLimit},
    {"CONT. DEDUCTIBLE AMT", [] { return inText(DeductibleText(EstimateKind::Contents)); }},
    {"CONT. RESERVE AMT.", contentsReserve},
    {"CONT RESERVE", contentsReserve},
    {"CONTENTS RESERVE", contentsReserve},
    {"CO CLAIM NUMBER", usersClaimName},
    {"CO CLAIM NO", usersClaimName},
    {"COV. TERM FROM", policyFrom},
    {"COV. TERM TO", policyTo},
    {"CONTRACTOR MAILING ADDRESS",
        [] { return inPText(appendWhenNotEmpty(Lines("Contractor", CrLf), CrLf, CSZ("Contractor"))); }},
    {"CONTRACTOR PHONE", [] { return inText(PB("Contractor", "Phone 1")); }},
    {"CONTRACTOR EMAIL", [] { return inText(PB("Contractor", "Email")); }},
    {"CONTRACTOR LICENSE", [] { return inText(PB("Contractor", "License")); }},
    {"CONTRACTING FIRM", [] { return inText(PB("Contractor", "Company")); }},
    {"CONTRACTOR NAME",
        [] {
            // A contractor listed without a person's name is shown by company; with neither, the
            // text is empty.
            const std::string person = Person("Contractor");
            return inText(person.empty() ? PB("Contractor", "Company") : person);
        }},
    {"CONTACT DATE", [] { return inText(claimText("DContacted")); }},
    {"COMPANY NAME", carrier},
    {"DATE OF CONTACT", dateContacted},
    {"DATE INSURED CONTACTED", dateContacted},
    {"DATE OF LOSS", [] { return claimShortDate("DateOfLoss"); }},
    {"DATE ASSIGNED", dateAssigned},
    {"DATE LOSS ASSIGNED", dateAssigned},
    {"DATE OF REPORT", today},
    {"DATE OF FORM", today},
    {"DATE RECEIVED", [] { return claimShortDate("DReceived"); }},
    {"DATE INSPECTED", dateInspected},
    {"DATE LOSS INSPECTED", dateInspected},
    {"DATE TIME OF LOSS", [] { return inText(claimText("DateOfLoss") + " at " + claimText("TimeOfLoss")); }},
    {"DATE", today},
    {"ENGRAINED INFORMATION", adjCoOrCarrier},
    {"ENGRAINED NAME", adjCoOrCarrier},
    {"FILE NUMBER", claimNumber},
    {"FILE NO", claimNumber},
    {"FORWARD ADDRESS 2",
        [] { return inText(printing::ReadMemoToBuffer(*core::ClaimTable, "Secondary Ins Street", StreetBufferSize)); }},
    {"FORWARD CITY STATE ZIP 2",
        [] { return inText(ClaimCSZ("Secondary Ins City", "Secondary Ins State", "Secondary Ins Zip")); }},
    {"FOUNDATION TYPE", [] { return inText(EstimateFieldText(EstimateKind::Building, "Foundation")); }},
    {"FORWARD ADVANCE TO", forwardAdvanceTo},
    {"FULL INSURED NAME", allInsureds},
    {"HOME TELEPHONE #", homePhone},
    {"INSURED FULL NAME", allInsureds},
    {"INSURED MORTGAGEE(S)", insuredMortgagees},
    {"INSURED NAME", insured},
    {"INSURED", insured},
    {"INSURED NAME LFM", insuredLastFirst},
    {"INSURED PROPERTY PHONE NUMBER", homePhone},
    {"INSURED HOME PHONE", homePhone},
    {"INSURED PHONE NO", homePhone},
    {"INSURED CELL PHONE", [] { return inText(claimText("Primary Ins Cell")); }},
    {"INSURED WORK PHONE", workPhone},
    {"INSURED PROPERTY ADDRESS",
        [] {
            // The buffer size limits the street to 126 characters. The break before the city is a
            // bare line feed and is added even when the city line is empty, unlike in the rules
            // built on appendWhenNotEmpty.
            return inText(printing::ReadMemoToBuffer(*core::ClaimTable, "Primary Ins Street", StreetBufferSize) + "\n"
                + mailCityStateZip());
        }},
    {"INSURED MAIL CITY STATE ZIP ADDRESS", [] { return inText(mailCityStateZip()); }},
    {"INSURED MAILING ADDRESS", [] { return inText("SAME AS ABOVE"); }},
    {"INSPECTION DATE", dateInspected},
    {"INSURED MAIL STREET ADDRESS", mailStreet},
    {"INSURED ADDRESS", mailingAddress},
    {"INSURANCE CO. NAME", carrier},
    {"INTEREST DETAIL",
        [] { return inText(Join({claimText("Mortgagee1"), claimText("Mortgagee2"), claimText("LossPayee")}, " & ")); }},
    {"LOSS DATE", [] { return inText(claimText("DateOfLoss")); }},
    {"LOSS DAY", [] { return lossDatePart(&text::DateParts::day); }},
    {"LOSS MONTH", [] { return lossDatePart(&text::DateParts::month); }},
    {"LOSS MONTH STRING", lossMonthName},
    {"LOSS YEAR", [] { return lossDatePart(&text::DateParts::year); }},
    {"LOSS PAYEE NAME", lossPayee},
    {"LOSS PAYEE(S)", lossPayee},
    {"LOSS LOCATION", lossLocation},
    {"LOCATION", lossLocation},
    {"LOSS ADDRESS", lossLocation},
    {"LOSS CSZ", [] { return inText(lossCityStateZip()); }},
    {"LOSS ADDRESS 1 LINE", lossAddressOneLine},
    {"LOSS COMPLETE ADDRESS", lossAddressOneLine},
    {"LOSS CITY", [] { return inText(claimText("LCity")); }},
    {"LOSS STATE", [] { return inText(claimText("LState")); }},
    {"LOSS ZIP", [] { return inText(claimText("LZip")); }},
    {"LOSS STREET", [] { return inPText(claimText("LStreet")); }},
    {"LOSS STREET 1 LINE", lossStreetOneLine},
    {"LOSS STREET ADDRESS", lossStreetOneLine},
    {"LOSS TYPE", lossType},
    {"MAIL STREET", mailStreet},
    {"MAIL  ADDRESS", mailStreet},
    {"MAILING ADDRESS", mailingAddress},
    {"MAIL CITY", [] { return inText(claimText("Primary Ins City")); }},
    {"MAIL STATE", [] { return inText(claimText("Primary Ins State")); }},
    {"MAIL ZIP", [] { return inText(claimText("Primary Ins Zip")); }},
    {"MAILING ADDRESS 1 LINE",
        [] { return inPText(appendWhenNotEmpty(MemoLines("Primary Ins Street", ", "), ", ", mailCityStateZip())); }},
    {"MERIDIAN", [] { return inText(claimField("PM").asBoolean() ? "PM" : "AM"); }},
    {"MENTORNAME", [] { return inText(core::GetUserPrefString("Mentor_Name", "")); }},
    {"MENTORNFIPLIC", [] { return inText(core::GetUserPrefString("Mentor_NFIPLic", "")); }},
    {"MENTORSIGNATURE", [] { return signature("SGM"); }},
    {"MORTGAGEE OTHER INTEREST", mortgagees},
    {"MORTGAGEE/OTHER INTEREST", mortgagees},
    {"MORTGAGEE NAME", mortgagees},
    {"MORTGAGEE(S)", mortgagees},
    {"MORTAGAGEE(S)", mortgagees},
    {"MORTGAGEE_1", [] { return inText(claimText("Mortgagee1")); }},
    {"MORTGAGEE_2", [] { return inText(claimText("Mortgagee2")); }},
    {"NAME OF SERVICING OFFICE", [] { return inText(claimText("ADJCompany")); }},
    {"OCCUPANCY DETAIL", [] { return inText(EstimateFieldText(EstimateKind::Building, "TypeOfRisk")); }},
    {"ORIGIN", lossType},
    {"OTHER INTEREST", mortgagees},
    {"OTHER STRUC RESERVE", apsReserve},
    {"PAYMENT RECOMMENDATION INITIAL AMT", paymentRecommendation},
    {"PERSONAL PROPERTY RESERVE", contentsReserve},
    {"POLICY NUMBER", policyNumber},
    {"POLICY NO", policyNumber},
    {"POLICY TERM",
        [] {
            // The start date decides: without it the whole term is empty, even if an end date is
            // stored. With it, the separator follows whether or not there is an end date.
            const std::string from = short80(claimText("PolicyFrom"));
            return inText(from.empty() ? std::string() : from + " - " + short80(claimText("PolicyTo")));
        }},
    {"POLICY FROM", policyFrom},
    {"POLICY TO", policyTo},
    {"PROP ADDRESS", lossLocation},
    {"PRODUCERS CSZ", [] { return inText(CSZ("Agent")); }},
    {"PRODUCERS STREET ADDRESS", agentStreet},
    {"PRODUCER", agency},
    {"PRODUCER NAME", agency},
    {"PRODUCERS PHONE NO", [] { return inText(PB("Agent", "Phone 1")); }},
    {"PRODUCERS PHONE EXT", [] { return inText(PB("Agent", "Ext 1")); }},
    {"RCC RECOMMENDED", rccRecommended},
    {"SPOUCE NAME LFM", spouseLastFirst},
    {"SPOUSE NAME LFM", spouseLastFirst},
    {"SIGNATURE", [] { return signature("SG"); }},
    {"TIME OF LOSS", [] { return inText(claimText("TimeOfLoss")); }},
    {"TODAY DATE", today},
    {"TODAYS DATE", today},
    {"TYPE OF LOSS", lossType},
    {"WORK TELEPHONE #", workPhone},
}};

} // namespace

// Expects the prompt in capitals, as the comparison does not fold case. Just the matching row's
// rule runs, so a prompt reads no more tables than it needs.
GenericAnswer GenericClaimField(std::string_view upperPrompt)
{
    // Searches from the top and stops at the first equal prompt, so a second row with the same
    // text would not be reached.
    const auto field = std::find_if(genericFields.begin(), genericFields.end(),
        [upperPrompt](const GenericField &row) { return row.prompt == upperPrompt; });
    if (field == genericFields.end())
        return notFound();
    return field->rule();
}

// Lists the prompts in table order. The views point at the table's literals and stay valid after
// the vector is gone.
std::vector<std::string_view> GenericFieldPrompts()
{
    std::vector<std::string_view> prompts;
    for (const GenericField &row : genericFields)
        prompts.push_back(row.prompt);
    return prompts;
}

// Used for the loss month, and visible outside this file as well. A month outside 1 to 12 gives
// empty text and does not throw.
std::string EnglishMonthName(int month)
{
    static constexpr std::array<std::string_view, 12> monthNames{"January", "February", "March", "April", "May", "June",
        "July", "August", "September", "October", "November", "December"};
    // The size is cast to int so that the comparison stays signed and a negative month is compared
    // as such.
    if (month < 1 || month > static_cast<int>(monthNames.size()))
        return {};
    // Months count from 1 and the array from 0, so month 12 reads index 11, the last name.
    return std::string(monthNames[static_cast<std::size_t>(month - 1)]);
}

} // namespace values

// The answers of the NFIP forms in the print list as ini text: VT_Upload.ini in the claim folder
// for the claim-exchange upload, XMLworking.ini in the claims database's "XML_Output" folder for
// the flood report XML export. The ini keys written here are what the XML export reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printing {

enum class IniTarget { Upload, Export };

// How a form answer becomes an ini value.
enum class AnswerConversion {
    AsAnswered,
    Money, // "," and "$" removed
    Check, // "1" for X or XX in any case, else "0"
    Month, // month names to their numbers
    LastAnswer, // every collected answer written in turn: the item's last one stays
};

// A print-list entry as the ini text sees it: its caption and its form's key in Form.DB.
struct FloodPrintItem
{
    std::string caption;
    std::int32_t SourceID = 0;
};

[[nodiscard]] std::string ConvertAnswer(std::string_view answer, AnswerConversion conversion);

// The file BuildUploadIni writes for the target, for the open claim (core::ClaimTable).
std::filesystem::path UploadIniPath(IniTarget target);

// REQUIRES: core::ClaimTable positioned at the claim. 0 when the ini text is complete and valid (or
// no NFIP form is listed), 1 when the run must stop: the reason has been shown in an error box.
// A guarded table operation that fails raises platform::DatabaseError.
[[nodiscard]] int BuildUploadIni(const std::vector<FloodPrintItem> &printList, IniTarget target);

} // namespace printing

// The flood report's data as XML: the `report` element the export appends to its template's root,
// from the open claim (core::ClaimTable) and the working ini text the print screen wrote.
#pragma once

#include <libxml/tree.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace floodexport {

enum ReportKind { PreliminaryReport = 0, FinalReport = 1 };

// Each maker appends one element in the parent's namespace; texts are cp1252.
xmlNodePtr AddTextNode(xmlNodePtr parent, std::string_view name, std::string_view text);
// REQUIRES: a date the calendar knows.
xmlNodePtr AddDateNode(xmlNodePtr parent, std::string_view name, double date);
xmlNodePtr AddClaimTextNode(xmlNodePtr parent, std::string_view name, std::string_view column);
xmlNodePtr AddClaimDateNode(xmlNodePtr parent, std::string_view name, std::string_view column);
std::string AppendListItem(std::string list, std::string_view text);

// REQUIRES: core::ClaimTable positioned at the claim. Any kind but the two appends nothing. The
// ini file is only read; a missing file reads as empty, which gives every element its default.
void FillReportElements(xmlNodePtr ReportRoot, int kind, const std::filesystem::path &workingIni);

} // namespace floodexport

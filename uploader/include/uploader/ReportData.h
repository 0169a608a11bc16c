// The flood report data of a packet: a queue row of the report kinds "FINAL", "PRE", "ADVPAY" and
// "POL" carries the report's answers as ini text (INIData), and the packet description gets them as
// its member "report-data", shaped by the kind. The mapping, key by key, is data in ReportData.cpp.
#pragma once

#include <files/IniFile.h>
#include <net/Json.h>

#include <string_view>

namespace uploader {

// Adds "report-data" to the description for the four report kinds; other types are left as they
// are. "ADVPAY" and "POL" data that cannot be built is left out. For "FINAL" and "PRE" a value that
// cannot be mapped raises platform::ConvertError, which ends the pass.
void BuildReportData(std::string_view attachmentType, const files::IniText &ini, net::OrderedJson &description);

} // namespace uploader

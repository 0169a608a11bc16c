// The last print settings of the interactive print screen, PrintTempl.dat in the claim folder: one
// stored row per print-list entry. The file is our own format: a signature, a version, the row count
// and per row its print kind and the byte counts of its two texts, every count checked against what
// the file holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace printing {

// A print-list entry as templates and the last settings keep it.
struct StoredPrintEntry
{
    std::string Description; // the entry's text
    std::int32_t PrtType = 0; // the print kind
    std::string StoredOptions; // the print form's ini text (SaveOptions)

    friend bool operator==(const StoredPrintEntry &, const StoredPrintEntry &) = default;
};

inline constexpr std::string_view PrintTemplateFileName = "PrintTempl.dat";

// PGT.db (the print group templates, PGTID an auto-increment key, index Description) and PGTI.db
// (their entries) in the table catalogue.
void RegisterPrintTemplateTables();

std::string encodePrintTemplate(const std::vector<StoredPrintEntry> &entries);
// Raises platform::DamagedInputError naming `fileName` for a foreign, newer, cut or padded file.
std::vector<StoredPrintEntry> decodePrintTemplate(std::string_view bytes, std::string_view fileName);

} // namespace printing

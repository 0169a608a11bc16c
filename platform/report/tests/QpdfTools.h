// What the tests of written PDFs ask of qpdf itself: an encrypted copy of a file, a copy without its
// text, and the viewer preferences a file carries. Behind a plain interface because qpdf's headers only compile as
// C++17 under clang 14 (see QpdfTools.cpp), while the tests are C++20.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qpdftools {

// Writes `target` as `plain` encrypted with AES-256 (R6), every permission granted.
void encryptWithPasswords(const std::filesystem::path &plain, const std::filesystem::path &target,
    const std::string &userPassword, const std::string &ownerPassword);

// Writes `target` as `pdf` with every text object (BT … ET) left out of its pages and of the forms
// they draw: what remains drawn is the pages' lines, fills and images.
void writeWithoutText(const std::filesystem::path &pdf, const std::filesystem::path &target);

// The data of each image the pages draw directly, decoded from its filters (Flate), page by page in
// the order of each page's resource names.
std::vector<std::string> imageData(const std::filesystem::path &pdf);

// The boolean entry `key` (e.g. "/HideWindowUI") of the document's /ViewerPreferences; empty when
// the dictionary or the entry is missing or not a boolean.
std::optional<bool> viewerPreferenceFlag(const std::filesystem::path &pdf, const std::string &key);

// What `qpdf --check` finds wrong with `pdf`: its warnings and errors, reading the whole file and
// parsing every page's content streams; empty for a sound file.
std::vector<std::string> checkProblems(const std::filesystem::path &pdf);

} // namespace qpdftools

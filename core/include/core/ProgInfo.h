// The fixed texts that name the product in footers, headers, history rows and error boxes, and
// the program's version numbers. All are constants of the build; texts are cp1252.
#pragma once

#include <string>

namespace core {

std::string GetMajorVersionText();
std::string GetMinorVersionText();
std::string GetServicePackText();
// Major, then "." and the minor text, then "-SP" and the service pack, each only when not empty.
std::string GetVersionText();
int GetMajorVersion();
int GetMinorVersion();
int GetServicePack();
// The product name, followed by a blank and the version text when asked.
std::string GetProductTitle(bool withVersion);
std::string GetSupportName();
std::string GetCompanyName();

} // namespace core

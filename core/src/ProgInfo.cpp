/*
 * Gives the version and product title from one set of text constants. GetVersionText joins the
 * parts, and the numeric getters parse the same texts through numberOf, so text and number agree.
 */
#include "core/ProgInfo.h"

#include <charconv>

namespace core {

namespace {

// The last character is the registered sign, byte 0xAE in Windows-1252.
constexpr const char *ProductName = "PLOVEX\xAE";
constexpr const char *MajorVersionText = "6";
constexpr const char *MinorVersionText = "0";
constexpr const char *ServicePackText = "";

int numberOf(const std::string &text, int whenEmpty)
{
    if (text.empty())
        return whenEmpty;
    int value = whenEmpty;
    // Reads the leading digits and leaves value untouched when there are none: "2b" gives 2, "b"
    // gives whenEmpty.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

std::string GetMajorVersionText()
{
    return MajorVersionText;
}

std::string GetMinorVersionText()
{
    return MinorVersionText;
}

std::string GetServicePackText()
{
    return ServicePackText;
}

// An empty minor or service pack part drops out with its separator; parts "6", "0" and "2" would
// give "6.0-SP2".
std::string GetVersionText()
{
    std::string version = GetMajorVersionText();
    if (!GetMinorVersionText().empty())
        version += "." + GetMinorVersionText();
    if (!GetServicePackText().empty())
        version += "-SP" + GetServicePackText();
    return version;
}

int GetMajorVersion()
{
    return numberOf(GetMajorVersionText(), 6);
}

int GetMinorVersion()
{
    return numberOf(GetMinorVersionText(), 0);
}

int GetServicePack()
{
    return numberOf(GetServicePackText(), 0);
}

std::string GetProductTitle(bool withVersion)
{
    return withVersion ? std::string(ProductName) + " " + GetVersionText() : std::string(ProductName);
}

std::string GetSupportName()
{
    return ProductName;
}

std::string GetCompanyName()
{
    return ProductName;
}

} // namespace core

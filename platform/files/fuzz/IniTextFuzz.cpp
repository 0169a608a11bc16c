// Hostile bytes read as an ini file: reading may refuse nothing and must not crash; a value written
// into any parsed file must read back as written, and writing must not disturb the other sections.
#include <files/IniFile.h>
#include <text/Errors.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    files::IniText ini = files::IniText::parse(bytes);
    const std::string once = ini.bytes();
    require(files::IniText::parse(once).bytes() == once);

    const auto sections = ini.readSections();
    for (const std::string &section : sections) {
        for (const std::string &key : ini.readSection(section))
            (void)ini.readString(section, key, {});
        (void)ini.readSectionValues(section);
    }
    if (sections.empty())
        return 0;

    const std::string section = sections.front();
    try {
        ini.writeString(section, "FuzzKey", "Fuzz Value");
    } catch (const platform::DamagedInputError &) {
        return 0; // a section name no file of ours can hold
    }
    require(ini.readString(section, "fuzzkey", "missing") == "Fuzz Value");
    require(ini.readSections() == sections);
    ini.eraseSection(section);
    require(!ini.sectionExists(section) || ini.readSections().size() < sections.size());
    return 0;
}

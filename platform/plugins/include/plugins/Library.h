// Libraries loaded by name at run time: lib<Name>.so in a folder the caller names (the program's
// own folder, as the original looked beside itself), and the calls they export. A library that
// is missing or does not load is no error here: the callers treat it as a feature that is absent.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plugins {

class Library
{
public:
    // lib<Name>.so in the folder; nullopt when there is none or it does not load.
    [[nodiscard]] static std::optional<Library> load(const std::filesystem::path &folder, std::string_view name);

    // The export of that name as a function of the given type; nullptr when the library lacks it.
    template <typename Function> [[nodiscard]] Function *function(const std::string &exportName) const
    {
        return reinterpret_cast<Function *>(symbol(exportName));
    }

    const std::filesystem::path &file() const { return m_file; }

private:
    struct Unloader
    {
        void operator()(void *handle) const;
    };

    Library(std::filesystem::path file, void *handle);
    void *symbol(const std::string &exportName) const;

    std::filesystem::path m_file;
    std::unique_ptr<void, Unloader> m_handle;
};

} // namespace plugins

#include "plugins/Library.h"

#include <dlfcn.h>

namespace plugins {

void Library::Unloader::operator()(void *handle) const
{
    dlclose(handle);
}

Library::Library(std::filesystem::path file, void *handle)
    : m_file(std::move(file))
    , m_handle(handle)
{
}

std::optional<Library> Library::load(const std::filesystem::path &folder, std::string_view name)
{
    // Never an empty folder: dlopen of a bare name would search the system's library path.
    if (folder.empty() || name.empty())
        return std::nullopt;
    std::filesystem::path file = folder / ("lib" + std::string(name) + ".so");
    void *handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return std::nullopt;
    return Library(std::move(file), handle);
}

void *Library::symbol(const std::string &exportName) const
{
    return dlsym(m_handle.get(), exportName.c_str());
}

} // namespace plugins

#include "Platform/Bundle.hpp"

#include <fstream>
#include <sstream>

namespace quorvel {
namespace fs = std::filesystem;

Bundle::Bundle(fs::path root, std::string identifier, Json info)
    : root_(std::move(root)), identifier_(std::move(identifier)), info_(std::move(info))
{
}

std::optional<Bundle> Bundle::main()
{
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    return containing(executable);
}

std::optional<Bundle> Bundle::containing(const fs::path& executable)
{
    const fs::path binFolder = executable.parent_path();
    if (binFolder.filename() != "bin")
        return std::nullopt;
    return at(binFolder.parent_path());
}

std::optional<Bundle> Bundle::at(const fs::path& root)
{
    std::ifstream file(root / "Info.json", std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream contents;
    contents << file.rdbuf();
    try {
        Json info = parseJson(contents.str());
        if (!info.is_object())
            return std::nullopt;
        auto identifier = jsonString(info.value("CFBundleIdentifier", Json()));
        if (!identifier || identifier->empty())
            return std::nullopt;
        return Bundle(root, *identifier, std::move(info));
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

std::optional<std::string> Bundle::string(std::string_view key) const
{
    const auto it = info_.find(key);
    if (it == info_.end())
        return std::nullopt;
    return jsonString(*it);
}

fs::path Bundle::resourceFolder() const
{
    const fs::path own = root_ / "share";
    std::error_code error;
    if (fs::is_directory(own, error))
        return own;
    // helper/Quorvel Helper -> the app bundle two folders up.
    return root_.parent_path().parent_path() / "share";
}

} // namespace quorvel

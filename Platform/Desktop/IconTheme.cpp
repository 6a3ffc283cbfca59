#include "Platform/Desktop/IconTheme.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "Foundation/Text.hpp"
#include "Platform/UserFolders.hpp"

namespace quorvel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view extensions[] = { ".png", ".svg", ".xpm" };

// The groups of an ini-style file: group name to its keys and values.
using Groups = std::map<std::string, std::map<std::string, std::string>, std::less<>>;

Groups readGroups(const fs::path& file)
{
    constexpr std::size_t maximumLines = 65536;
    Groups groups;
    std::ifstream input(file);
    std::string line;
    std::map<std::string, std::string>* group = nullptr;
    for (std::size_t count = 0; count < maximumLines && std::getline(input, line); ++count) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            group = &groups[line.substr(1, line.size() - 2)];
            continue;
        }
        const std::size_t equals = line.find('=');
        if (group && equals != std::string::npos)
            group->emplace(trimmingWhitespace(line.substr(0, equals)), trimmingWhitespace(line.substr(equals + 1)));
    }
    return groups;
}

std::vector<std::string> listOf(const std::map<std::string, std::string>& group, const std::string& key)
{
    std::vector<std::string> items;
    const auto found = group.find(key);
    if (found == group.end())
        return items;
    std::string item;
    for (const char c : found->second + ",") {
        if (c != ',') {
            item += c;
            continue;
        }
        if (const std::string trimmed = trimmingWhitespace(item); !trimmed.empty())
            items.push_back(trimmed);
        item.clear();
    }
    return items;
}

int number(const std::map<std::string, std::string>& group, const std::string& key, int fallback)
{
    const auto found = group.find(key);
    if (found == group.end())
        return fallback;
    try {
        return std::stoi(found->second);
    } catch (const std::exception&) {
        return fallback;
    }
}

// An icon name is one file name: no folders, nothing hidden.
bool isPlainName(std::string_view name)
{
    return !name.empty() && name.find('/') == std::string_view::npos && name.front() != '.';
}

} // namespace

int IconTheme::Directory::offeredSize(int wanted) const
{
    if (isScalable)
        return std::clamp(wanted, minimumSize * scale, std::max(minimumSize, maximumSize) * scale);
    return size * scale;
}

IconTheme IconTheme::fromEnvironment(std::string name)
{
    std::vector<fs::path> folders { UserFolders::home() / ".icons", UserFolders::dataHome() / "icons" };
    for (const fs::path& data : UserFolders::dataDirectories())
        folders.push_back(data / "icons");
    folders.emplace_back("/usr/share/pixmaps");
    return IconTheme(std::move(name), std::move(folders));
}

IconTheme::IconTheme(std::string name, std::vector<fs::path> baseFolders)
    : baseFolders_(std::move(baseFolders))
{
    std::set<std::string> seen;
    std::vector<std::string> pending { std::move(name) };
    // Depth first: a theme's parents come before the themes listed after it.
    while (!pending.empty()) {
        std::string next = std::move(pending.back());
        pending.pop_back();
        if (!isPlainName(next) || !seen.insert(next).second)
            continue;
        if (auto theme = load(next)) {
            pending.insert(pending.end(), theme->inherits.rbegin(), theme->inherits.rend());
            themes_.push_back(std::move(*theme));
        }
    }
    if (!seen.contains("hicolor")) {
        if (auto theme = load("hicolor"))
            themes_.push_back(std::move(*theme));
    }
}

std::optional<IconTheme::Theme> IconTheme::load(const std::string& name) const
{
    for (const fs::path& base : baseFolders_) {
        const fs::path index = base / name / "index.theme";
        std::error_code error;
        if (!fs::is_regular_file(index, error))
            continue;
        const Groups groups = readGroups(index);
        const auto header = groups.find("Icon Theme");
        if (header == groups.end())
            return std::nullopt;
        Theme theme { name, {}, listOf(header->second, "Inherits") };
        std::vector<std::string> folders = listOf(header->second, "Directories");
        for (std::string& scaled : listOf(header->second, "ScaledDirectories"))
            folders.push_back(std::move(scaled));
        for (const std::string& folder : folders) {
            const auto group = groups.find(folder);
            if (group == groups.end() || folder.find("..") != std::string::npos)
                continue;
            Directory directory;
            directory.path = folder;
            directory.size = number(group->second, "Size", 0);
            directory.scale = std::max(1, number(group->second, "Scale", 1));
            const auto type = group->second.find("Type");
            directory.isScalable = type != group->second.end() && type->second == "Scalable";
            directory.minimumSize = number(group->second, "MinSize", directory.size);
            directory.maximumSize = number(group->second, "MaxSize", directory.size);
            if (directory.size > 0)
                theme.directories.push_back(std::move(directory));
        }
        return theme;
    }
    return std::nullopt;
}

std::optional<fs::path> IconTheme::lookup(const Theme& theme, std::string_view iconName, int size) const
{
    std::optional<fs::path> best;
    int bestSize = 0;
    for (const Directory& directory : theme.directories) {
        const int offered = directory.offeredSize(size);
        const bool better = !best || (offered >= size && (bestSize < size || offered < bestSize))
            || (offered < size && bestSize < size && offered > bestSize);
        if (!better)
            continue;
        for (const fs::path& base : baseFolders_) {
            bool found = false;
            for (const std::string_view extension : extensions) {
                const fs::path candidate = base / theme.name / directory.path / (std::string(iconName) + std::string(extension));
                std::error_code error;
                if (fs::is_regular_file(candidate, error)) {
                    best = candidate;
                    bestSize = offered;
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
    }
    return best;
}

std::optional<fs::path> IconTheme::file(std::string_view iconName, int size) const
{
    if (!isPlainName(iconName))
        return std::nullopt;
    for (const Theme& theme : themes_) {
        if (auto found = lookup(theme, iconName, size))
            return found;
    }
    for (const fs::path& base : baseFolders_) {
        for (const std::string_view extension : extensions) {
            const fs::path candidate = base / (std::string(iconName) + std::string(extension));
            std::error_code error;
            if (fs::is_regular_file(candidate, error))
                return candidate;
        }
    }
    return std::nullopt;
}

} // namespace quorvel

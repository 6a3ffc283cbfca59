#include "Platform/Desktop/AppDesktopEntry.hpp"

#include <fstream>
#include <set>
#include <sstream>

#include "Foundation/Bytes.hpp"
#include "Foundation/Text.hpp"
#include "Platform/DataAtRest.hpp"
#include "Platform/Desktop/DesktopExec.hpp"
#include "Platform/UserFolders.hpp"

namespace quorvel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view defaultsGroup = "[Default Applications]";

std::string contentsOf(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>() };
}

void writeWhenChanged(const fs::path& file, const std::string& text)
{
    if (contentsOf(file) == text)
        return;
    fs::create_directories(file.parent_path());
    writeFileAtomically(file, byteView(text), 0644);
}

} // namespace

AppDesktopEntry::AppDesktopEntry(
    std::string desktopID, std::string name, fs::path program, Icon icon, std::vector<std::string> schemes)
    : desktopID_(std::move(desktopID))
    , name_(std::move(name))
    , program_(std::move(program))
    , icon_(std::move(icon))
    , schemes_(std::move(schemes))
{
}

AppDesktopEntry AppDesktopEntry::companion(std::string desktopID, std::string name, fs::path program, Icon icon)
{
    AppDesktopEntry entry(std::move(desktopID), std::move(name), std::move(program), std::move(icon), {});
    entry.isListed_ = false;
    return entry;
}

std::string AppDesktopEntry::entryContents() const
{
    std::ostringstream text;
    text << "[Desktop Entry]\n"
         << "Type=Application\n"
         << "Name=" << DesktopExec::escapeString(name_) << '\n'
         << "Icon=" << DesktopExec::escapeString(desktopID_) << '\n'
         << "Exec=" << DesktopExec::value({ program_.string() }) << (schemes_.empty() ? "" : " %u") << '\n'
         << "StartupWMClass=" << DesktopExec::escapeString(desktopID_) << '\n';
    if (!isListed_)
        text << "NoDisplay=true\n";
    else
        text << "Categories=Office;ProjectManagement;\n";
    if (!schemes_.empty()) {
        text << "MimeType=";
        for (const auto& scheme : schemes_)
            text << "x-scheme-handler/" << scheme << ';';
        text << '\n';
    }
    return text.str();
}

std::string AppDesktopEntry::defaultsIn(std::string_view mimeapps) const
{
    const std::string entry = desktopID_ + ".desktop";
    std::set<std::string> types;
    for (const auto& scheme : schemes_)
        types.insert("x-scheme-handler/" + scheme);
    std::set<std::string> written;
    const auto unwritten = [&] {
        std::string lines;
        for (const auto& type : types) {
            if (written.insert(type).second)
                lines += type + "=" + entry + "\n";
        }
        return lines;
    };

    std::string result;
    bool inDefaults = false;
    bool sawDefaults = false;
    std::istringstream stream { std::string(mimeapps) };
    for (std::string line; std::getline(stream, line);) {
        if (line.starts_with('[')) {
            if (inDefaults)
                result += unwritten();
            inDefaults = trimmingWhitespace(line) == defaultsGroup;
            sawDefaults = sawDefaults || inDefaults;
            result += line + "\n";
            continue;
        }
        const auto equals = line.find('=');
        if (inDefaults && equals != std::string::npos) {
            const std::string key = trimmingWhitespace(std::string_view(line).substr(0, equals));
            if (types.contains(key)) {
                // The first line of a type is ours from now on; a later one would only repeat it.
                if (written.insert(key).second)
                    result += key + "=" + entry + "\n";
                continue;
            }
        }
        result += line + "\n";
    }
    if (inDefaults)
        result += unwritten();
    if (!sawDefaults) {
        if (!result.empty() && !result.ends_with("\n\n"))
            result += "\n";
        result += std::string(defaultsGroup) + "\n" + unwritten();
    }
    return result;
}

void AppDesktopEntry::installIcons(const fs::path& dataHome) const
{
    const fs::path installed = dataHome / "icons" / "hicolor";
    std::error_code error; // a program outside a bundle has no icons to give
    for (const auto& size : fs::directory_iterator(icon_.theme, error)) {
        const fs::path apps = size.path() / "apps";
        for (const char* extension : { ".png", ".svg" }) {
            const fs::path file = apps / (icon_.name + extension);
            if (fs::is_regular_file(file))
                writeWhenChanged(installed / size.path().filename() / "apps" / (desktopID_ + extension), contentsOf(file));
        }
    }
}

void AppDesktopEntry::install(const fs::path& dataHome, const fs::path& configHome) const
{
    installIcons(dataHome);
    writeWhenChanged(dataHome / "applications" / (desktopID_ + ".desktop"), entryContents());
    if (schemes_.empty())
        return;
    const fs::path defaults = configHome / "mimeapps.list";
    writeWhenChanged(defaults, defaultsIn(contentsOf(defaults)));
}

void AppDesktopEntry::install() const
{
    install(UserFolders::dataHome(), UserFolders::configHome());
}

} // namespace quorvel

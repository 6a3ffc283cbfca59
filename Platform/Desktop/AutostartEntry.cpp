#include "Platform/Desktop/AutostartEntry.hpp"

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "Foundation/Bytes.hpp"
#include "Foundation/Text.hpp"
#include "Platform/DataAtRest.hpp"
#include "Platform/Desktop/DesktopExec.hpp"
#include "Platform/UserFolders.hpp"

namespace quorvel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view group = "[Desktop Entry]";

// The keys of the main group, as written (values still escaped). Later duplicates are ignored.
struct MainGroup {
    std::optional<std::string> exec;
    std::optional<std::string> hidden;
};

std::optional<MainGroup> readMainGroup(const fs::path& file)
{
    std::ifstream stream(file);
    if (!stream)
        return std::nullopt;
    MainGroup result;
    bool inGroup = false;
    for (std::string line; std::getline(stream, line);) {
        if (line.starts_with('[')) {
            inGroup = line == group;
            continue;
        }
        if (!inGroup || line.starts_with('#'))
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = trimmingWhitespace(std::string_view(line).substr(0, equals));
        const std::string value = trimmingWhitespace(std::string_view(line).substr(equals + 1));
        if (key == "Exec" && !result.exec)
            result.exec = value;
        else if (key == "Hidden" && !result.hidden)
            result.hidden = value;
    }
    return result;
}

} // namespace

fs::path AutostartEntry::fileFor(std::string_view appID)
{
    return UserFolders::configHome() / "autostart" / (std::string(appID) + ".desktop");
}

AutostartEntry::AutostartEntry(fs::path file, fs::path program, std::string name)
    : file_(std::move(file))
    , program_(std::move(program))
    , name_(std::move(name))
{
}

bool AutostartEntry::namesProgram() const
{
    const auto main = readMainGroup(file_);
    if (!main || !main->exec || main->hidden == "true")
        return false;
    const auto arguments = DesktopExec::arguments(*main->exec);
    return arguments && arguments->size() == 1 && arguments->front() == program_.string();
}

AutostartEntry::Status AutostartEntry::status() const
{
    std::error_code error;
    if (!fs::is_regular_file(program_, error))
        return Status::notFound;
    return namesProgram() ? Status::enabled : Status::notRegistered;
}

std::string AutostartEntry::contents() const
{
    std::ostringstream text;
    text << group << '\n'
         << "Type=Application\n"
         << "Name=" << DesktopExec::escapeString(name_) << '\n'
         << "Exec=" << DesktopExec::value({ program_.string() }) << '\n'
         << "NoDisplay=true\n"
         << "X-GNOME-Autostart-enabled=true\n";
    return text.str();
}

void AutostartEntry::enable() const
{
    std::error_code error;
    if (!fs::is_regular_file(program_, error))
        throw fs::filesystem_error("no program to start at login", program_, std::make_error_code(std::errc::no_such_file_or_directory));
    fs::create_directories(file_.parent_path());
    const std::string text = contents();
    writeFileAtomically(file_, byteView(text), 0644);
}

void AutostartEntry::disable() const
{
    if (namesProgram())
        fs::remove(file_);
}

} // namespace quorvel

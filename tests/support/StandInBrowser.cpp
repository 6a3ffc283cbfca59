#include "tests/support/StandInBrowser.hpp"

#include <cstdlib>
#include <fstream>
#include <map>

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Single quotes for the shell, for paths of the test's own folders.
std::string quoted(const fs::path& path)
{
    std::string text = "'";
    for (const char c : path.string())
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

} // namespace

StandInBrowser::StandInBrowser(Options options)
{
    const fs::path home = home_.path();
    const fs::path browser = home / "stand-in-browser";
    write(browser,
        "#!/bin/sh\n"
        "url=\"$1\"\n"
        "printf '%s\\n' \"$url\" >> "
            + quoted(home / "visited") + "\n"
            + "hops=0\n"
              "while [ $hops -lt 10 ]; do\n"
              "  hops=$((hops + 1))\n"
              "  location=$(curl -sS --max-time 60 --cacert "
            + quoted(options.certificateAuthorities)
            + " -o /dev/null -D - -- \"$url\" | tr -d '\\r' | sed -n 's/^[Ll]ocation: *//p' | head -n 1)\n"
              "  case \"$location\" in\n"
              "    '') exit 0 ;;\n"
              "    http://*|https://*) url=\"$location\" ;;\n"
              "    *) exec xdg-open \"$location\" ;;\n"
              "  esac\n"
              "done\n");
    fs::permissions(browser, fs::perms::owner_all);

    std::string defaults = "[Default Applications]\n";
    const auto addHandler = [&](const std::string& scheme, const fs::path& program) {
        const std::string id = "stand-in-" + scheme + ".desktop";
        write(home / "data" / "applications" / id,
            "[Desktop Entry]\nType=Application\nName=Stand-in " + scheme + "\nExec=" + program.string()
                + " %u\nMimeType=x-scheme-handler/" + scheme + ";\n");
        defaults += "x-scheme-handler/" + scheme + "=" + id + "\n";
    };
    addHandler("http", browser);
    addHandler("https", browser);
    for (const auto& [scheme, program] : options.schemeHandlers)
        addHandler(scheme, program);
    write(home / "config" / "mimeapps.list", defaults);
    fs::create_directories(home / "none");

    const char* display = std::getenv("DISPLAY");
    std::map<std::string, std::string> variables { { "HOME", home.string() },
        { "XDG_DATA_HOME", (home / "data").string() }, { "XDG_CONFIG_HOME", (home / "config").string() },
        { "XDG_DATA_DIRS", (home / "none").string() }, { "XDG_CONFIG_DIRS", (home / "none").string() },
        { "XDG_CURRENT_DESKTOP", "" }, { "DESKTOP_SESSION", "" }, { "KDE_FULL_SESSION", "" },
        { "GNOME_DESKTOP_SESSION_ID", "" },
        // xdg-open looks for a desktop's handlers only on a display; never a real browser.
        { "DISPLAY", display ? display : ":0" }, { "BROWSER", "false" } };
    for (const auto& [name, value] : options.environment)
        variables[name] = value;
    environment_ = std::make_unique<ScopedEnvironment>(variables);
}

StandInBrowser::~StandInBrowser() = default;

std::vector<std::string> StandInBrowser::visited() const
{
    std::vector<std::string> addresses;
    std::ifstream log(home_.path() / "visited");
    for (std::string line; std::getline(log, line);)
        addresses.push_back(line);
    return addresses;
}

} // namespace quorvel::test

#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// Makes a program the user's handler of URL schemes, where the desktop looks for one: a desktop
// entry of its own in $XDG_DATA_HOME/applications that opens an address with the program (Exec
// "<program> %u", kept out of menus), named as the default for each scheme in
// $XDG_CONFIG_HOME/mimeapps.list. The other lines of that file stay as they are.
//
//     UrlSchemeHandler("co.brenlow.quorvel", "Quorvel", appProgram, { "quorvel-apple" }).install();
class UrlSchemeHandler {
public:
    UrlSchemeHandler(std::string desktopID, std::string name, std::filesystem::path program, std::vector<std::string> schemes);

    // Writes the entry and the defaults (atomically, mode 0644) where they differ. Throws
    // std::filesystem::filesystem_error when a file cannot be written.
    void install(const std::filesystem::path& dataHome, const std::filesystem::path& configHome) const;
    // In the user's XDG folders.
    void install() const;

    // The desktop entry's text.
    std::string entryContents() const;
    // `mimeapps` (the text of a mimeapps.list) with this entry as the default of each scheme: a
    // default line of another handler is replaced in place, a missing one is added to the
    // "[Default Applications]" group, which is added when there is none.
    std::string defaultsIn(std::string_view mimeapps) const;

private:
    std::string desktopID_;
    std::string name_;
    std::filesystem::path program_;
    std::vector<std::string> schemes_;
};

} // namespace quorvel

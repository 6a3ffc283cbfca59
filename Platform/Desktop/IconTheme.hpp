#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// An icon theme of the desktop, looked up as the freedesktop icon theme rules say: the theme's
// "index.theme" names its folders (fixed, scalable or threshold sizes, with scales) and the
// themes it inherits from; an icon is searched in the theme, then in what it inherits, then in
// "hicolor", and at last as a loose file ("name.png", ".svg" or ".xpm") in the base folders.
//
//     const IconTheme theme = IconTheme::fromEnvironment("Adwaita");
//     std::optional<std::filesystem::path> file = theme.file("org.gnome.Terminal", 128);
class IconTheme {
public:
    // The theme of that name over $HOME/.icons, $XDG_DATA_HOME/icons, each $XDG_DATA_DIRS/icons
    // and /usr/share/pixmaps, earlier first.
    static IconTheme fromEnvironment(std::string name);
    IconTheme(std::string name, std::vector<std::filesystem::path> baseFolders);

    // The file of the icon `iconName` to draw at `size` pixels: the smallest picture of at least
    // that size (a scalable one counts as any size it allows), else the largest there is, from
    // the first theme along the inheritance that has the icon at all. None when no theme has it
    // and no loose file of that name lies in a base folder.
    std::optional<std::filesystem::path> file(std::string_view iconName, int size) const;

private:
    struct Directory {
        std::filesystem::path path; // relative to the theme's folder
        int size = 0;
        int scale = 1;
        bool isScalable = false; // drawn at any size from minimumSize to maximumSize
        int minimumSize = 0;
        int maximumSize = 0;

        // The pixel size it offers for a wanted size.
        int offeredSize(int wanted) const;
    };

    struct Theme {
        std::string name;
        std::vector<Directory> directories;
        std::vector<std::string> inherits;
    };

    std::optional<Theme> load(const std::string& name) const;
    std::optional<std::filesystem::path> lookup(const Theme& theme, std::string_view iconName, int size) const;

    std::vector<std::filesystem::path> baseFolders_;
    // The theme and every theme it inherits from, depth first, each once, "hicolor" last.
    std::vector<Theme> themes_;
};

} // namespace quorvel

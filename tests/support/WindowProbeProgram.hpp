#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/Subprocess.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel::test {

// The tests' X11 program of flat-coloured windows (tests/support/window-probe) on a desktop, one
// process with the WM_CLASS class it is given. Its windows go with the object.
class WindowProbeProgram {
public:
    WindowProbeProgram(const XvfbDesktop& desktop, const std::string& className,
        std::map<std::string, std::optional<std::string>> environment = {});

    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // A window the window manager manages, of the colour 0xRRGGBB, with the program's options
    // ("transient=<id>", "noclass", "argb", "hole=<x>,<y>,<width>,<height>", ...: see
    // tests/support/window-probe); its id once mapped.
    std::uint32_t window(const Area& area, std::uint32_t color, const std::string& options = "");
    // A window that bypasses the window manager (override-redirect), mapped on top, with the
    // program's options ("transient=<id>", "leader=<id>", "class=<name>", "connection=new", ...);
    // its id once mapped.
    std::uint32_t popup(const Area& area, std::uint32_t color, const std::string& options = "");

private:
    std::uint32_t request(const std::string& kind, const Area& area, std::uint32_t color, const std::string& options);

    std::unique_ptr<Subprocess> process_;
};

} // namespace quorvel::test

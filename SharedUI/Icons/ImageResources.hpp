#pragma once

#include <filesystem>
#include <string_view>

#include <QIcon>

namespace quorvel {

// The images of the views that keep colours of their own ("GoogleLogo" on the Google button),
// unlike the tinted symbols: SVGs in share/images, named by file name without ".svg". The folder
// is set once at start; icons live on the main thread.
class ImageResources {
public:
    ImageResources() = delete;

    // The folder that holds them: the bundle's share/images.
    static void setFolder(std::filesystem::path folder);
    // The image as an icon drawn sharp at any size; a null icon when there is no such file.
    static QIcon icon(std::string_view name);
};

} // namespace quorvel

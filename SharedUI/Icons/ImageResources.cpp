#include "SharedUI/Icons/ImageResources.hpp"

#include <QString>

namespace quorvel {

namespace {

std::filesystem::path& imagesFolder()
{
    static std::filesystem::path path;
    return path;
}

} // namespace

void ImageResources::setFolder(std::filesystem::path path)
{
    imagesFolder() = std::move(path);
}

QIcon ImageResources::icon(std::string_view name)
{
    const std::filesystem::path file = imagesFolder() / (std::string(name) + ".svg");
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return {};
    return QIcon(QString::fromStdString(file.string())); // the SVG icon engine draws it at each size
}

} // namespace quorvel

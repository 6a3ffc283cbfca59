#include "SharedUI/Icons/AppIcon.hpp"

#include <QString>

namespace quorvel {

QIcon AppIcon::load(const std::filesystem::path& theme, std::string_view name)
{
    QIcon icon;
    for (const int side : sizes) {
        const std::filesystem::path file = theme / (std::to_string(side) + "x" + std::to_string(side)) / "apps"
            / (std::string(name) + ".png");
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error))
            icon.addFile(QString::fromStdString(file.string()), QSize(side, side));
    }
    return icon;
}

} // namespace quorvel

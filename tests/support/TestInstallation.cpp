#include "tests/support/TestInstallation.hpp"

#include <fstream>

namespace quorvel::test {

namespace fs = std::filesystem;

TestInstallation::TestInstallation(fs::path root, const std::string& identifier, const std::optional<std::string>& helperBuild)
    : root_(std::move(root))
{
    fs::create_directories(root_ / "bin");
    fs::create_directories(helperBundle() / "bin");
    std::ofstream(root_ / "Info.json") << R"({"CFBundleIdentifier": ")" << identifier
                                       << R"(", "CFBundleName": "Quorvel", "CFBundleExecutable": "quorvel"})";
    std::ofstream(helperBundle() / "Info.json")
        << R"({"CFBundleIdentifier": ")" << identifier << R"(.helper", "CFBundleName": "Quorvel Helper",)"
        << (helperBuild ? R"( "CFBundleVersion": ")" + *helperBuild + R"(",)" : "")
        << R"( "CFBundleExecutable": "quorvel-helper"})";
}

void TestInstallation::install(const fs::path& program, const fs::path& place)
{
    std::error_code error;
    fs::create_hard_link(program, place, error);
    if (error)
        fs::copy_file(program, place);
}

} // namespace quorvel::test

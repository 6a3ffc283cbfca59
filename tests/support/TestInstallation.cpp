#include "tests/support/TestInstallation.hpp"

#include <fstream>

#include "Foundation/Json.hpp"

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

void TestInstallation::addInfo(const std::map<std::string, std::string>& keys) const
{
    for (const auto& file : { root_ / "Info.json", helperBundle() / "Info.json" }) {
        std::ifstream input(file);
        Json info = Json::parse(input);
        for (const auto& [key, value] : keys)
            info[key] = value;
        std::ofstream(file) << info.dump();
    }
}

void TestInstallation::install(const fs::path& program, const fs::path& place)
{
    std::error_code error;
    fs::create_hard_link(program, place, error);
    if (error)
        fs::copy_file(program, place);
}

} // namespace quorvel::test

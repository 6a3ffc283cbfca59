#include "tests/support/TestInstallation.hpp"

#include <fstream>

#include "Foundation/Json.hpp"
#include "tests/support/TestPaths.hpp"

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

TestInstallation TestInstallation::stagedApp(fs::path root, const std::string& identifier)
{
    TestInstallation installation(std::move(root), identifier);
    std::ifstream staged(stagedBundle() / "Info.json");
    Json info = Json::parse(staged);
    info["CFBundleIdentifier"] = identifier;
    std::ofstream(installation.root() / "Info.json") << info.dump();
    install(stagedBundle() / "bin" / "quorvel", installation.appProgram());
    install(builtProgram("quorvel-helper-standin"), installation.helperProgram());
    fs::copy(stagedBundle() / "share", installation.root() / "share", fs::copy_options::recursive);
    return installation;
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

#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace quorvel::test {

// The two bundles of an installation laid out in a test's folder, as the programs find their
// identity and siblings:
//
//     <root>/Info.json, <root>/bin/                                  the app (identifier)
//     <root>/helper/Quorvel Helper/Info.json, .../bin/               the helper (identifier.helper)
//
// Programs are put in place with install().
class TestInstallation {
public:
    // `helperBuild` is the helper's "CFBundleVersion" (left out when none).
    TestInstallation(std::filesystem::path root, const std::string& identifier,
        const std::optional<std::string>& helperBuild = std::nullopt);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path helperBundle() const { return root_ / "helper" / "Quorvel Helper"; }
    std::filesystem::path appProgram() const { return root_ / "bin" / "quorvel"; }
    std::filesystem::path helperProgram() const { return helperBundle() / "bin" / "quorvel-helper"; }

    // Adds these string keys to both bundles' Info.json ("QuorvelServerURL", ...).
    void addInfo(const std::map<std::string, std::string>& keys) const;

    // The staged bundle's app under an identifier of its own at `root`, with the helper stand-in
    // in the helper's place and the bundle's resources: where a desktop test drives the app apart
    // from every other run of the staged bundle.
    static TestInstallation stagedApp(std::filesystem::path root, const std::string& identifier);

    // Puts a built program at `place`: a hard link where the file system allows one (large
    // programs), a copy elsewhere; never a symbolic link, which /proc/<pid>/exe would see through.
    static void install(const std::filesystem::path& program, const std::filesystem::path& place);

private:
    std::filesystem::path root_;
};

} // namespace quorvel::test

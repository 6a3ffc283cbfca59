#include "tests/support/BundleTurn.hpp"

#include <cerrno>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Foundation/Json.hpp"
#include "tests/support/FileProbes.hpp"

namespace quorvel::test {

namespace {

// The app ends every helper of its identifier, whichever folder it runs from: two build trees
// of one checkout take turns too.
std::filesystem::path lockFile(const std::filesystem::path& bundle)
{
    const std::string identifier = parseJson(contentsOf(bundle / "Info.json")).at("CFBundleIdentifier").get<std::string>();
    return std::filesystem::temp_directory_path()
        / ("quorvel-app-desktop-" + std::to_string(std::hash<std::string> {}(identifier)));
}

} // namespace

BundleTurn::BundleTurn(const std::filesystem::path& bundle)
    : descriptor_(::open(lockFile(bundle).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
{
    EXPECT_GE(descriptor_, 0) << "no lock file for the bundle";
    while (descriptor_ >= 0 && ::flock(descriptor_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

BundleTurn::~BundleTurn()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

} // namespace quorvel::test

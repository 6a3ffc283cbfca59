#include "tests/support/BundleTurn.hpp"

#include <cerrno>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace quorvel::test {

BundleTurn::BundleTurn(const std::filesystem::path& bundle)
    : descriptor_(::open((std::filesystem::temp_directory_path()
                             / ("quorvel-app-desktop-" + std::to_string(std::hash<std::string> {}(bundle.string()))))
                             .c_str(),
          O_RDWR | O_CREAT | O_CLOEXEC, 0600))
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

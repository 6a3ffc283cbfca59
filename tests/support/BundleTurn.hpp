#pragma once

#include <filesystem>

namespace quorvel::test {

// One test at a time runs a bundle's app: each ends every helper of the bundle when it ends,
// which would take another test's helper away. An exclusive lock on a file named after the
// bundle, held from construction to destruction.
class BundleTurn {
public:
    explicit BundleTurn(const std::filesystem::path& bundle);
    ~BundleTurn();
    BundleTurn(const BundleTurn&) = delete;
    BundleTurn& operator=(const BundleTurn&) = delete;

private:
    int descriptor_;
};

} // namespace quorvel::test

#pragma once

#include <filesystem>

namespace quorvel::test {

// One test at a time runs a bundle's app: each ends every helper of the bundle's identifier when
// it ends, which would take another test's helper away. An exclusive lock on a file named after
// the identifier, held from construction to destruction. In a ctest run the suites that take it also hold
// a ctest resource lock, so that none waits here for another's turn while its time limit runs.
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

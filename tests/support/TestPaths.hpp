#pragma once

#include <filesystem>
#include <string_view>

namespace quorvel::test {

// Where the tests find the checkout and what the build made. Only TestPaths.cpp is compiled with
// these absolute paths, so every other test object is the same in every checkout and the compiler
// cache shares it between clones.

// The checkout's root folder; sourcePath("share") is its string tables and icons.
std::filesystem::path sourceDirectory();
std::filesystem::path sourcePath(std::string_view relative);

// The staged installation of the build (bin/quorvel, the helper's bundle, share/).
std::filesystem::path stagedBundle();

// The build folder of the tests, for files a test leaves behind to be looked at.
std::filesystem::path testBinaryDirectory();

// A program built for the tests or staged by the build, by its CMake target name
// ("quorvel-relay-probe", "quorvel-helper-program", ...). Throws for a target the build has not made.
std::filesystem::path builtProgram(std::string_view target);

} // namespace quorvel::test

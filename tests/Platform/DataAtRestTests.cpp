#include "Platform/DataAtRest.hpp"

#include "tests/support/FileProbes.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {
namespace {
using test::contentsOf;
using test::modeOf;
namespace fs = std::filesystem;

// Restores the process's umask when a test changed it.
class UmaskGuard {
public:
    UmaskGuard()
        : saved_(::umask(022))
    {
        ::umask(saved_);
    }
    ~UmaskGuard() { ::umask(saved_); }

private:
    mode_t saved_;
};

TEST(DataAtRest, PrivateUmaskMakesNewFilesAndFoldersPrivate)
{
    const UmaskGuard guard;
    const test::TemporaryDirectory folder;
    ::umask(022);
    applyPrivateUmask();

    const fs::path file = folder / "plain";
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0777), 0);

    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(folder / "sub"), 0700u);
}

TEST(DataAtRest, EnsurePrivateFolderCreatesParentsAndTightensAnExistingFolder)
{
    const UmaskGuard guard;
    ::umask(022);
    const test::TemporaryDirectory folder;

    const fs::path nested = folder / "a" / "b";
    ensurePrivateFolder(nested);
    EXPECT_EQ(modeOf(nested), 0700u);

    const fs::path open = folder / "open";
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    ensurePrivateFolder(open);
    EXPECT_EQ(modeOf(open), 0700u);

    ensurePrivateFolder(open); // an existing private folder is fine
    EXPECT_EQ(modeOf(open), 0700u);
}

TEST(DataAtRest, EnsurePrivateFolderFailsWhereAFileStands)
{
    const test::TemporaryDirectory folder;
    writePrivateFileAtomically(folder / "file", std::string_view("x"));
    EXPECT_THROW(ensurePrivateFolder(folder / "file"), fs::filesystem_error);
    EXPECT_THROW(ensurePrivateFolder(folder / "file" / "below"), fs::filesystem_error);
}

TEST(DataAtRest, AtomicWriteReplacesTheFileWithANewPrivateOne)
{
    const UmaskGuard guard;
    ::umask(022);
    const test::TemporaryDirectory folder;
    const fs::path file = folder / "settings.json";
    {
        std::ofstream(file) << "old contents";
    }
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // A second name for the old file shows that it is replaced, not rewritten in place.
    fs::create_hard_link(file, folder / "old-link");

    writePrivateFileAtomically(file, std::string_view("new"));

    EXPECT_EQ(contentsOf(file), "new");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(contentsOf(folder / "old-link"), "old contents");
    // No temporary file is left behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "old-link", "settings.json" }));
}

TEST(DataAtRest, AtomicWriteWithAModeIgnoresTheUmask)
{
    const UmaskGuard guard;
    ::umask(077);
    const test::TemporaryDirectory folder;
    writeFileAtomically(folder / "shared.json", byteView("{}"), 0644);
    EXPECT_EQ(modeOf(folder / "shared.json"), 0644u);
    writeFileAtomically(folder / "shared.json", byteView("{ }"), 0640);
    EXPECT_EQ(modeOf(folder / "shared.json"), 0640u);
    EXPECT_EQ(contentsOf(folder / "shared.json"), "{ }");
}

TEST(DataAtRest, AtomicWriteOfBytesAndOfAnEmptyFile)
{
    const test::TemporaryDirectory folder;
    const Bytes bytes { 0, 1, 2, 255 };
    writePrivateFileAtomically(folder / "bytes", ByteView(bytes));
    EXPECT_EQ(bytesOf(contentsOf(folder / "bytes")), bytes);

    writePrivateFileAtomically(folder / "empty", std::string_view());
    EXPECT_TRUE(fs::exists(folder / "empty"));
    EXPECT_EQ(fs::file_size(folder / "empty"), 0u);
}

TEST(DataAtRest, AtomicWriteIntoAMissingFolderFailsAndLeavesNothing)
{
    const test::TemporaryDirectory folder;
    EXPECT_THROW(writePrivateFileAtomically(folder / "missing" / "file", std::string_view("x")), fs::filesystem_error);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(DataAtRest, AtomicWriteOverAFolderFailsAndRemovesItsTemporaryFile)
{
    const test::TemporaryDirectory folder;
    fs::create_directory(folder / "taken");
    fs::create_directory(folder / "taken" / "inside");
    EXPECT_THROW(writePrivateFileAtomically(folder / "taken", std::string_view("x")), fs::filesystem_error);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> { "taken" });
}

class PathInside : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root / "store" / "segments");
        fs::create_directories(root / "outside");
        fs::create_directories(root / "storeroom");
        std::ofstream(root / "outside" / "secret") << "x";
        std::ofstream(root / "store" / "segments" / "one.mp4") << "x";
        fs::create_symlink(root / "outside", root / "store" / "escape");
        fs::create_symlink("../outside/secret", root / "store" / "relative-escape");
        fs::create_symlink(root / "outside" / "not-yet", root / "store" / "dangling-escape");
        fs::create_symlink("segments", root / "store" / "alias");
        fs::create_symlink(root / "store", root / "store-link");
    }

    test::TemporaryDirectory root;
};

TEST_F(PathInside, ResolvesDotDotSymbolicLinksAndTrailingSeparators)
{
    const fs::path store = root / "store";
    struct Case {
        fs::path path;
        fs::path folder;
        bool inside;
    };
    const Case cases[] = {
        { store / "segments" / "one.mp4", store, true },
        { store / "segments", store, true },
        { store / "not-created-yet.mp4", store, true },
        { store / "new" / "deeper" / "file", store, true },
        { store / "segments" / ".." / "file", store, true },
        { store / "segments" / ".." / ".." / "outside" / "secret", store, false },
        { store / ".." / "storeroom" / "file", store, false },
        { store / "missing" / ".." / ".." / "outside", store, false },
        { root / "storeroom" / "file", store, false }, // shares a prefix of the name only
        { store, store, false }, // the folder itself
        { store / "", store, false },
        { store / ".", store, false },
        { store / "segments" / "..", store, false },
        { store / "segments" / "one.mp4", store / "", true },
        { store / "segments" / "", store / "", true },
        { store / "escape" / "secret", store, false },
        { store / "relative-escape", store, false },
        { store / "alias" / "one.mp4", store, true },
        { root / "store-link" / "segments" / "one.mp4", store, true },
        { store / "segments" / "one.mp4", root / "store-link", true },
        { root / "outside" / "secret", root / "store-link", false },
        { "/", store, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPathInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

TEST_F(PathInside, ASymbolicLinkToAMissingTargetOutsideIsOutside)
{
    // Opening such a path with O_CREAT would create the file where the link points.
    EXPECT_FALSE(isPathInside(root / "store" / "dangling-escape", root / "store"));
}

TEST_F(PathInside, RelativePathsAreTakenFromTheWorkingFolder)
{
    const fs::path saved = fs::current_path();
    fs::current_path(root / "store");
    const bool inside = isPathInside("segments/one.mp4", root / "store");
    const bool outsideRelative = isPathInside("../outside/secret", ".");
    fs::current_path(saved);
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outsideRelative);
}

} // namespace
} // namespace quorvel

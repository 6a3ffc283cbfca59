#include "Platform/Updates/UpdateArchive.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Updates/UpdateError.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestArchive.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::TestArchiveCompression;
using test::TestArchiveEntry;
using EntryKind = TestArchiveEntry::Kind;

class UpdateArchiveTest : public testing::Test {
protected:
    fs::path unpack(const std::vector<TestArchiveEntry>& entries,
        TestArchiveCompression compression = TestArchiveCompression::xz)
    {
        return unpackBytes(test::makeTestArchive(entries, compression));
    }

    fs::path unpackBytes(const std::string& bytes)
    {
        std::ofstream(archive, std::ios::binary) << bytes;
        fs::create_directory(destination);
        return UpdateArchive::unpack(archive, destination, "Quorvel");
    }

    test::TemporaryDirectory folder;
    const fs::path archive = folder / "archive";
    const fs::path destination = folder / "staging";
    const fs::path outside = folder / "outside";
};

TEST_F(UpdateArchiveTest, UnpacksTheTopFolderWithItsFilesLinksAndModes)
{
    for (const auto compression : { TestArchiveCompression::xz, TestArchiveCompression::zstd }) {
        fs::remove_all(destination);
        const auto top = unpack({ TestArchiveEntry::folder("Quorvel", 0775),
                                    TestArchiveEntry::file("Quorvel/Info.json", "{}", 0600),
                                    TestArchiveEntry::file("./Quorvel/bin/quorvel", "program", 0777),
                                    TestArchiveEntry::folder("Quorvel/share/", 01777),
                                    TestArchiveEntry::file("Quorvel/share/a.txt", "text", 0666),
                                    TestArchiveEntry::symlink("Quorvel/share/link", "../bin/quorvel"),
                                    TestArchiveEntry::symlink("Quorvel/share/self", ".") },
            compression);

        EXPECT_EQ(top, fs::canonical(destination) / "Quorvel");
        EXPECT_EQ(test::contentsOf(top / "Info.json"), "{}");
        EXPECT_EQ(test::contentsOf(top / "share" / "link"), "program");
        EXPECT_EQ(test::modeOf(top), 0755u);
        EXPECT_EQ(test::modeOf(top / "Info.json"), 0600u);
        EXPECT_EQ(test::modeOf(top / "bin" / "quorvel"), 0755u);
        EXPECT_EQ(test::modeOf(top / "share"), 0755u);
        EXPECT_EQ(test::modeOf(top / "share" / "a.txt"), 0644u);
        EXPECT_TRUE(fs::is_symlink(top / "share" / "self"));
    }
}

TEST_F(UpdateArchiveTest, RefusesEntriesThatMayNotBeUnpacked)
{
    const auto file = [](std::string path) { return TestArchiveEntry::file(std::move(path), "x"); };
    const auto special = [](std::string path, EntryKind kind, std::string target = {}) {
        return TestArchiveEntry { .path = std::move(path), .kind = kind, .target = std::move(target) };
    };
    struct Case {
        const char* name;
        std::vector<TestArchiveEntry> entries;
    };
    const std::vector<Case> cases {
        { "climbing out", { file("Quorvel/a"), file("../x") } },
        { "climbing inside the folder", { file("Quorvel/../Quorvel/x") } },
        { "an absolute path", { file("/tmp/x") } },
        { "a link to /etc", { TestArchiveEntry::symlink("Quorvel/etc", "/etc") } },
        { "a link climbing out", { TestArchiveEntry::symlink("Quorvel/bin/up", "../../outside") } },
        { "a link through a link out", { TestArchiveEntry::symlink("Quorvel/here", "."),
                                           TestArchiveEntry::symlink("Quorvel/up", "here/..") } },
        { "a file written through a link", { TestArchiveEntry::symlink("Quorvel/lib", "."), file("Quorvel/lib/x") } },
        { "a set-user-ID file", { TestArchiveEntry::file("Quorvel/bin/tool", "x", 04755) } },
        { "a set-group-ID file", { TestArchiveEntry::file("Quorvel/bin/tool", "x", 02755) } },
        { "a device node", { special("Quorvel/null", EntryKind::device) } },
        { "a FIFO", { special("Quorvel/pipe", EntryKind::fifo) } },
        { "a hard link", { file("Quorvel/a"), special("Quorvel/b", EntryKind::hardlink, "Quorvel/a") } },
        { "a second top folder", { file("Quorvel/a"), file("Other/b") } },
        { "a file beside the top folder", { file("Quorvel/a"), file("README") } },
        { "the top folder as a link", { TestArchiveEntry::symlink("Quorvel", ".") } },
        { "the top folder as a file", { file("Quorvel") } },
        { "no top folder", {} },
    };
    for (const auto& [name, entries] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(destination);
        try {
            unpack(entries);
            ADD_FAILURE() << "unpacked";
        } catch (const UpdateError& error) {
            EXPECT_EQ(error.code(), UpdateError::Code::refusedArchive) << error.what();
        }
        EXPECT_FALSE(fs::exists(outside));
        EXPECT_FALSE(fs::exists(folder / "x"));
    }
}

TEST_F(UpdateArchiveTest, RefusesWhatIsNotACompressedTar)
{
    const auto plain = test::makeTestArchive({ TestArchiveEntry::file("Quorvel/a", "x") }, TestArchiveCompression::none);
    const auto xz = test::makeTestArchive({ TestArchiveEntry::file("Quorvel/a", "x") });
    for (const std::string& bytes : { plain, std::string("not an archive at all"), xz.substr(0, xz.size() / 2) }) {
        fs::remove_all(destination);
        try {
            unpackBytes(bytes);
            ADD_FAILURE() << "unpacked";
        } catch (const UpdateError& error) {
            EXPECT_EQ(error.code(), UpdateError::Code::refusedArchive) << error.what();
        }
    }
}

} // namespace
} // namespace quorvel

#include "AppSupport/Updates/UpdateFeed.hpp"

#include <gtest/gtest.h>

#include "Foundation/Json.hpp"
#include "Platform/Updates/UpdateError.hpp"

namespace quorvel {
namespace {

const std::string signature = base64Encode(Bytes(64, 7));

Json item(std::string version, std::string arch = "x86_64")
{
    return { { "version", version }, { "shortVersion", "v" + version },
        { "url", "https://updates.example.com/Quorvel-" + version + ".tar.xz" }, { "length", 1000 },
        { "edSignature", signature }, { "arch", std::move(arch) } };
}

std::string feed(std::vector<Json> items)
{
    return Json { { "items", std::move(items) } }.dump();
}

UpdateError::Code failureOf(std::string_view text)
{
    try {
        UpdateFeed::parse(text);
    } catch (const UpdateError& error) {
        return error.code();
    }
    ADD_FAILURE() << "the feed was read: " << text.substr(0, 200);
    return UpdateError::Code::transport;
}

TEST(UpdateFeed, ReadsEveryFieldOfAnItem)
{
    Json described = item("312.1");
    described["releaseNotes"] = "Faster start.\n<b>not markup</b>";
    described["length"] = 48213120;
    const auto items = UpdateFeed::parse(feed({ described, item("311", "aarch64") }));

    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].version, "312.1");
    EXPECT_EQ(items[0].shortVersion, "v312.1");
    EXPECT_EQ(items[0].url.text(), "https://updates.example.com/Quorvel-312.1.tar.xz");
    EXPECT_EQ(items[0].length, 48213120u);
    EXPECT_EQ(items[0].signature, *ArchiveSignature::signature(signature));
    EXPECT_EQ(items[0].architecture, "x86_64");
    EXPECT_EQ(items[0].releaseNotes, "Faster start.\n<b>not markup</b>");
    EXPECT_EQ(items[1].architecture, "aarch64");
    EXPECT_FALSE(items[1].releaseNotes);
    EXPECT_TRUE(UpdateFeed::parse(feed({})).empty());
}

TEST(UpdateFeed, AFeedThatCannotBeReadIsAFailedCheck)
{
    std::string nested = R"({"items": [)";
    for (int level = 0; level < 300; ++level)
        nested += "[";
    for (int level = 0; level < 300; ++level)
        nested += "]";
    nested += "]}";
    std::string large = feed({ item("2") });
    large.insert(large.size() - 1, std::string(UpdateFeed::maximumSize, ' '));

    const auto edited = [](const char* key, Json value) {
        Json changed = item("2");
        if (value.is_null())
            changed.erase(key);
        else
            changed[key] = std::move(value);
        return feed({ item("1"), changed });
    };
    for (const std::string& text : { std::string("not json"), std::string("[]"), std::string(R"({"items": {}})"),
             std::string("{}"), nested, large, edited("version", nullptr), edited("version", "2.0-beta"),
             edited("shortVersion", 2), edited("url", "http://updates.example.com/Quorvel.tar.xz"),
             edited("url", "https://user@updates.example.com/Quorvel.tar.xz"), edited("url", "Quorvel.tar.xz"),
             edited("length", 0), edited("length", -5), edited("length", (std::int64_t(1) << 30) + 1),
             edited("length", "1000"), edited("edSignature", base64Encode(Bytes(63, 1))),
             edited("edSignature", "not base64!"), edited("arch", nullptr), edited("releaseNotes", 5) })
        EXPECT_EQ(failureOf(text), UpdateError::Code::invalidFeed) << text.substr(0, 300);
}

TEST(UpdateFeed, OffersTheNewestItemForThisArchitectureThatIsNewerThanTheRunningBuild)
{
    const auto running = *BundleVersion::parse("1.10");
    const auto offered = [&](std::vector<Json> items) {
        const auto offer = UpdateFeed::offer(UpdateFeed::parse(feed(std::move(items))), running, "x86_64");
        return offer ? offer->shortVersion : std::string("none");
    };
    EXPECT_EQ(offered({ item("1.9"), item("1.10"), item("1.10.0") }), "none"); // older and equal
    EXPECT_EQ(offered({ item("1.12", "aarch64"), item("2", "arm64") }), "none"); // other architectures
    EXPECT_EQ(offered({ item("1.9"), item("1.11"), item("1.12", "aarch64") }), "v1.11");
    EXPECT_EQ(offered({ item("1.11"), item("1.100"), item("1.20") }), "v1.100");
    EXPECT_EQ(offered({}), "none");
}

} // namespace
} // namespace quorvel

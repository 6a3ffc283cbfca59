#include "AppSupport/MCPClients/MCPClientConfig.hpp"
#include "AppSupport/MCPClients/MCPClientConfigFile.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/Json.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {
using test::contentsOf;
using test::modeOf;

namespace fs = std::filesystem;
using Config = MCPClientConfig;
using Registration = Config::Registration;

constexpr std::string_view name = "quorvel";
constexpr std::string_view serverPath = "/opt/Quorvel/bin/quorvel-mcp";

TEST(MCPClientConfig, RegistrationInTheObjectForm)
{
    const struct {
        std::optional<std::string_view> config;
        Registration expected;
    } cases[] = {
        { std::nullopt, Registration::absent },
        { "{}", Registration::absent },
        { R"({"mcpServers":{}})", Registration::absent },
        { R"({"mcpServers":{"other":{"command":"/opt/Quorvel/bin/quorvel-mcp"}}})", Registration::absent },
        { R"({"mcpServers":{"quorvel":{"command":"/opt/Quorvel/bin/quorvel-mcp","args":[]}}})", Registration::thisApp },
        { R"({"mcpServers":{"quorvel":{"command":"/opt/Quorvel/bin/../bin/./quorvel-mcp"}}})", Registration::thisApp },
        { R"({"mcpServers":{"quorvel":{"command":"/Applications/Quorvel/bin/quorvel-mcp"}}})", Registration::otherApp },
        { R"({"mcpServers":{"quorvel":{"command":7}}})", Registration::otherApp },
        { R"({"mcpServers":{"quorvel":{"args":["x"]}}})", Registration::otherApp },
        { R"({"mcpServers":{"quorvel":"/opt/Quorvel/bin/quorvel-mcp"}})", Registration::otherApp },
        { R"({"mcpServers":{"Quorvel":{"command":"/opt/Quorvel/bin/quorvel-mcp"}}})", Registration::absent },
    };
    for (const auto& item : cases)
        EXPECT_EQ(Config::registration(item.config, name, serverPath), item.expected) << item.config.value_or("(none)");
}

TEST(MCPClientConfig, RelativeCommandsCountFromTheWorkingFolder)
{
    const std::string here = fs::current_path().string();
    const std::string config = R"({"mcpServers":{"quorvel":{"command":"bin/../bin/quorvel-mcp"}}})";
    EXPECT_EQ(Config::registration(config, name, here + "/bin/quorvel-mcp"), Registration::thisApp);
    EXPECT_EQ(Config::registration(config, name, "./bin/quorvel-mcp"), Registration::thisApp);
}

TEST(MCPClientConfig, RegistrationInTheListForm)
{
    const struct {
        std::string_view list;
        Registration expected;
    } cases[] = {
        { "[]", Registration::absent },
        { R"([{"name":"quorvel","transport":{"command":"/opt/Quorvel/bin/quorvel-mcp","type":"stdio"}}])",
            Registration::thisApp },
        // Only the first element of the name counts; elements of other shapes are skipped.
        { R"([7,{"name":3},{"name":"quorvel","transport":{"command":"/elsewhere"}},
              {"name":"quorvel","transport":{"command":"/opt/Quorvel/bin/quorvel-mcp"}}])",
            Registration::otherApp },
        { R"([{"name":"quorvel"}])", Registration::otherApp },
        { R"([{"name":"quorvel","transport":{"command":["/opt/Quorvel/bin/quorvel-mcp"]}}])", Registration::otherApp },
        { R"([{"name":"other","transport":{"command":"/opt/Quorvel/bin/quorvel-mcp"}}])", Registration::absent },
    };
    for (const auto& item : cases)
        EXPECT_EQ(Config::registrationInList(item.list, name, serverPath), item.expected) << item.list;
}

TEST(MCPClientConfig, ShapesOtherThanExpectedAreInvalidFormat)
{
    const auto isInvalidFormat = [](auto&& operation) {
        try {
            operation();
        } catch (const Config::ParseError& error) {
            return error.code() == Config::ParseError::Code::invalidFormat;
        }
        return false;
    };
    for (const std::string_view config :
        { R"({"mcpServers":[]})", R"({"mcpServers":null})", "[]", "\"x\"", "{", "", "{\"a\":\"\xFF\"}" }) {
        EXPECT_TRUE(isInvalidFormat([&] { Config::registration(config, name, serverPath); })) << config;
        EXPECT_TRUE(isInvalidFormat([&] { Config::registering(config, name, serverPath); })) << config;
        EXPECT_TRUE(isInvalidFormat([&] { Config::unregistering(config, name); })) << config;
    }
    for (const std::string_view list : { "{}", "not json", "" })
        EXPECT_TRUE(isInvalidFormat([&] { Config::registrationInList(list, name, serverPath); })) << list;
}

TEST(MCPClientConfig, RegisteringWritesThisLayout)
{
    const std::string expected = "{\n"
                                 "  \"mcpServers\" : {\n"
                                 "    \"quorvel\" : {\n"
                                 "      \"command\" : \"/opt/Quorvel/bin/quorvel-mcp\"\n"
                                 "    }\n"
                                 "  }\n"
                                 "}";
    EXPECT_EQ(Config::registering("{}", name, serverPath), expected);
    EXPECT_EQ(Config::registering(std::nullopt, name, serverPath), expected);
}

TEST(MCPClientConfig, RegisteringReplacesTheEntryWholeInPlaceAndKeepsEverythingElseInItsOrder)
{
    const std::string config = R"({"zoom":1.5,"mcpServers":{
        "quorvel":{"command":"/old/quorvel-mcp","args":["--x"],"env":{"A":"1"}},
        "notes":{"command":"/usr/bin/notes-mcp","args":["--stdio"]}},"globalShortcut":"Alt+Space","list":[1,2.0,null]})";
    const std::string written = Config::registering(config, name, serverPath);
    EXPECT_EQ(written, orderedJson(parseOrderedJson(R"({"zoom":1.5,"mcpServers":{
        "quorvel":{"command":"/opt/Quorvel/bin/quorvel-mcp"},
        "notes":{"command":"/usr/bin/notes-mcp","args":["--stdio"]}},"globalShortcut":"Alt+Space","list":[1,2,null]})")));
    EXPECT_EQ(Config::registration(written, name, serverPath), Registration::thisApp);
    // A new entry comes after the user's own.
    EXPECT_EQ(Config::registering(R"({"mcpServers":{"zeta":{"command":"/z"}},"a":1})", name, serverPath),
        orderedJson(parseOrderedJson(
            R"({"mcpServers":{"zeta":{"command":"/z"},"quorvel":{"command":"/opt/Quorvel/bin/quorvel-mcp"}},"a":1})")));
}

TEST(MCPClientConfig, UnregisteringKeepsAnEmptyServerList)
{
    EXPECT_EQ(parseJson(Config::unregistering(R"({"mcpServers":{"quorvel":{"command":"/x"}},"a":true})", name)),
        parseJson(R"({"mcpServers":{},"a":true})"));
    EXPECT_EQ(parseJson(Config::unregistering(R"({"mcpServers":{"notes":{"command":"/x"}}})", name)),
        parseJson(R"({"mcpServers":{"notes":{"command":"/x"}}})"));
    // Without "mcpServers" the file is only written back, its keys in their order.
    EXPECT_EQ(Config::unregistering(R"({"b":1,"a":[]})", name), "{\n  \"b\" : 1,\n  \"a\" : []\n}");
}

TEST(MCPClientConfig, SnippetBytes)
{
    EXPECT_EQ(Config::snippet(name, serverPath),
        "{\n"
        "  \"mcpServers\": {\n"
        "    \"quorvel\": {\n"
        "      \"command\": \"/opt/Quorvel/bin/quorvel-mcp\"\n"
        "    }\n"
        "  }\n"
        "}");
    EXPECT_EQ(Config::snippet("a\"b", "/home/me/My \\ Apps/quorvel-mcp"),
        "{\n"
        "  \"mcpServers\": {\n"
        "    \"a\\\"b\": {\n"
        "      \"command\": \"/home/me/My \\\\ Apps/quorvel-mcp\"\n"
        "    }\n"
        "  }\n"
        "}");
}

void writeFile(const fs::path& path, std::string_view contents, mode_t mode)
{
    std::ofstream(path, std::ios::binary) << contents;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

class MCPClientConfigFileTest : public testing::Test {
protected:
    test::TemporaryDirectory folder;
    fs::path configPath = folder / "Claude" / "claude_desktop_config.json";
    MCPClientConfigFile file { configPath };
};

TEST_F(MCPClientConfigFileTest, AddingCreatesAPrivateFileAndItsFolder)
{
    EXPECT_EQ(file.read(), std::nullopt);
    EXPECT_EQ(file.registration(name, serverPath), Registration::absent);
    file.addServer(name, serverPath);
    EXPECT_EQ(contentsOf(configPath), Config::registering(std::nullopt, name, serverPath));
    EXPECT_EQ(modeOf(configPath), 0600u);
    EXPECT_EQ(file.registration(name, serverPath), Registration::thisApp);
}

TEST_F(MCPClientConfigFileTest, AnExistingFileKeepsItsOtherKeysAndItsMode)
{
    fs::create_directories(configPath.parent_path());
    writeFile(configPath, R"({"theme":"dark","mcpServers":{"notes":{"command":"/usr/bin/notes-mcp"}}})", 0644);

    file.addServer(name, serverPath);
    EXPECT_EQ(modeOf(configPath), 0644u);
    EXPECT_EQ(parseJson(contentsOf(configPath)),
        parseJson(R"({"theme":"dark","mcpServers":{"notes":{"command":"/usr/bin/notes-mcp"},
                      "quorvel":{"command":"/opt/Quorvel/bin/quorvel-mcp"}}})"));

    ASSERT_EQ(::chmod(configPath.c_str(), 0640), 0);
    file.removeServer(name);
    EXPECT_EQ(modeOf(configPath), 0640u);
    EXPECT_EQ(parseJson(contentsOf(configPath)),
        parseJson(R"({"theme":"dark","mcpServers":{"notes":{"command":"/usr/bin/notes-mcp"}}})"));
}

TEST_F(MCPClientConfigFileTest, ALinkedConfigurationIsEditedAtItsTarget)
{
    fs::create_directories(folder / "dotfiles");
    fs::create_directories(configPath.parent_path());
    const fs::path target = folder / "dotfiles" / "claude.json";
    writeFile(target, "{}", 0600);
    fs::create_symlink("../dotfiles/claude.json", configPath);

    EXPECT_EQ(file.resolvedPath(), fs::canonical(target));
    file.addServer(name, serverPath);
    EXPECT_TRUE(fs::is_symlink(configPath));
    EXPECT_EQ(Config::registration(contentsOf(target), name, serverPath), Registration::thisApp);
}

TEST_F(MCPClientConfigFileTest, AtMostEightLinksAreFollowed)
{
    fs::create_directories(configPath.parent_path());
    // link0 -> link1 -> ... -> link9 (a file)
    for (int index = 0; index < 9; ++index)
        fs::create_symlink("link" + std::to_string(index + 1), folder / ("link" + std::to_string(index)));
    writeFile(folder / "link9", "{}", 0600);
    const fs::path resolvedFolder = fs::canonical(folder.path());
    EXPECT_EQ(MCPClientConfigFile(folder / "link1").resolvedPath(), resolvedFolder / "link9");
    EXPECT_EQ(MCPClientConfigFile(folder / "link0").resolvedPath(), resolvedFolder / "link8");
}

TEST_F(MCPClientConfigFileTest, RemovingFromAMissingFileWritesNothing)
{
    file.removeServer(name);
    EXPECT_FALSE(fs::exists(configPath.parent_path()));
}

TEST_F(MCPClientConfigFileTest, AnUnreadableOrMalformedFileIsLeftAlone)
{
    fs::create_directories(configPath.parent_path());
    writeFile(configPath, R"({"mcpServers":[]})", 0644);
    EXPECT_THROW(file.addServer(name, serverPath), Config::ParseError);
    EXPECT_EQ(contentsOf(configPath), R"({"mcpServers":[]})");

    fs::remove(configPath);
    fs::create_directory(configPath);
    EXPECT_THROW(file.read(), fs::filesystem_error);
    EXPECT_THROW(file.addServer(name, serverPath), fs::filesystem_error);
}

} // namespace
} // namespace quorvel

#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestInstallation.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel::test {

// Whether each of a recorded picture's channels is within `tolerance` of the colour's (0xRRGGBB).
inline bool near(std::uint32_t argb, std::uint32_t rgb, int tolerance = 28)
{
    for (const int shift : { 0, 8, 16 }) {
        if (std::abs(static_cast<int>((argb >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

// The built quorvel-helper (with its accessibility and screen-text readers) in a test installation whose app is the relay probe
// (tests/support/relay-probe), with the test's own folders.
// The store fixture's support folder is the installation's: the data folder's "Quorvel" leads to it.
class HelperProgramTest : public StoreFixture {
protected:
    HelperProgramTest()
    {
        TestInstallation::install(builtProgram("quorvel-helper-program"), installation.helperProgram());
        for (const char* reader : { "quorvel-atspi-reader", "quorvel-text-reader" })
            TestInstallation::install(builtProgram(reader), installation.helperBundle() / "bin" / reader);
        std::filesystem::copy_file(builtProgram("quorvel-relay-probe"), app / "bin" / "quorvel");
        helperProgram = std::filesystem::canonical(installation.helperProgram());
        buildKey = "helperBuild." + std::filesystem::canonical(installation.helperBundle()).string();
        std::filesystem::create_directories(folder / "data");
        std::filesystem::create_directory_symlink(storeFile.parent_path(), folder / "data" / "Quorvel");
        helperSettings = std::make_shared<UserDefaults>(SettingsFolder::open(folder / "config" / "quorvel"), identifier + ".helper");
    }
    ~HelperProgramTest() override
    {
        for (auto* process : { &first, &second, &mainApp })
            process->reset();
    }

    std::map<std::string, std::optional<std::string>> environment() const
    {
        std::map<std::string, std::optional<std::string>> variables { { "HOME", (folder / "home").string() },
            { "XDG_DATA_HOME", (folder / "data").string() }, { "XDG_CONFIG_HOME", (folder / "config").string() },
            { "XDG_CACHE_HOME", (folder / "cache").string() }, { "XDG_DATA_DIRS", (folder / "system").string() },
            { "QT_QPA_PLATFORM", "offscreen" }, { "DISPLAY", display } };
        variables.insert(moreVariables.begin(), moreVariables.end());
        if (sessionBus) {
            // On the X display of the test, where Qt's tray item reaches the tray's watcher on this
            // bus. Qt's X11 platform reads the keyboard map through libxkbcommon-x11, which
            // AddressSanitizer's strict string checks take for an overflow.
            variables["DBUS_SESSION_BUS_ADDRESS"] = sessionBus;
            variables["QT_QPA_PLATFORM"] = "xcb";
            variables["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=0";
            for (const char* name : { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "QT_QPA_PLATFORMTHEME" })
                variables[name] = std::nullopt;
        }
        return variables;
    }
    // With `readsLog`, its standard output and error (where it logs without a journal) come
    // through the object.
    std::unique_ptr<Subprocess> startHelper(bool readsLog = false)
    {
        return std::make_unique<Subprocess>(
            Subprocess::Options { { helperProgram.string() }, environment(), false, readsLog, readsLog });
    }
    std::unique_ptr<Subprocess> startMainApp()
    {
        auto probe = std::make_unique<Subprocess>(
            Subprocess::Options { { (app / "bin" / "quorvel").string() }, environment(), true, true });
        const auto ready = probe->readLine();
        EXPECT_TRUE(ready && ready->starts_with("ready ")) << ready.value_or("(nothing)");
        return probe;
    }
    // The helper's recorded build, as the app reads it.
    std::optional<std::string> recordedBuild() const
    {
        return std::make_shared<UserDefaults>(SettingsFolder::open(folder / "config" / "quorvel"), identifier + ".helper")
            ->string(buildKey);
    }
    void setRecording(bool on) { helperSettings->set("recordingEnabled", on); }

    const std::string identifier = "co.brenlow.quorvel.helpertest" + std::to_string(::getpid());
    std::filesystem::path app = folder / "install" / "Quorvel";
    TestInstallation installation { app, identifier, "77" };
    std::filesystem::path helperProgram;
    std::string buildKey;
    std::optional<std::string> display; // none: no X display
    std::optional<std::string> sessionBus; // none: the session bus of the test run
    std::map<std::string, std::optional<std::string>> moreVariables; // for the programs of a test of its own
    std::shared_ptr<UserDefaults> helperSettings;
    std::unique_ptr<Subprocess> first, second, mainApp;
};

} // namespace quorvel::test

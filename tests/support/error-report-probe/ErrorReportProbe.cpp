// A program that sets up error reporting as the app does, for the tests of crash, exception and
// hang reports across process starts.
//
//     quorvel-error-report-probe <action> <settings folder> <cache home> <dsn or -> <authorities>
//
// It starts an ErrorReporter for the bundle identifier "co.brenlow.quorvel" over the settings
// domain of that name in <settings folder>, with the data source name and the certificate
// authorities file the uploads trust, and prints "started". Then, by <action>:
//     run      keeps running until it is ended
//     crash    writes to a page it may not write to
//     throw    lets an exception out of the main loop
//     hang     blocks its main loop for 3 s, then keeps running

#include <sys/mman.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "AppSupport/ErrorReports/ErrorReporter.hpp"
#include "AppSupport/ErrorReports/ReportGenerationState.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/UserFolders.hpp"

using namespace quorvel;

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::cerr << "usage: quorvel-error-report-probe <action> <settings> <cache home> <dsn or -> <authorities>\n";
        return 2;
    }
    const std::string action = argv[1];
    Json info = { { "CFBundleShortVersionString", "1.0" }, { "CFBundleVersion", "9" } };
    if (std::string(argv[4]) != "-")
        info[std::string(ErrorReporter::dsnKey)] = argv[4];

    auto& loop = MainExecutor::defaultContext();
    const auto work = boost::asio::make_work_guard(loop);
    const auto center = NotificationCenter::shared();
    ErrorReporter reporter({
        .executor = MainExecutor::get(),
        .defaults = std::make_shared<UserDefaults>(SettingsFolder::open(argv[2], center), "co.brenlow.quorvel"),
        .notifications = center,
        .network = std::make_shared<CurlHttpClient>(CurlHttpClient::Options { argv[5] }),
        .generations = &ReportGenerationState::shared(),
        .bundleIdentifier = "co.brenlow.quorvel",
        .baseIdentifier = "co.brenlow.quorvel",
        .isHelper = false,
        .info = info,
        .cacheHome = argv[3],
        .homeDirectory = UserFolders::home().string(),
    });
    reporter.start();
    std::cout << "started" << std::endl;

    if (action == "crash") {
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
    } else if (action == "throw") {
        boost::asio::post(loop, [] { throw std::runtime_error("probe failure"); });
    } else if (action == "hang") {
        boost::asio::post(loop, [] { std::this_thread::sleep_for(std::chrono::seconds(3)); });
    }
    loop.run();
    return 0;
}

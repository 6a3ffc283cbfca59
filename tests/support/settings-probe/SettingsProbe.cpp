// A second process for the settings tests: writes integer i under "<prefix><i>" for i from 0 to
// count - 1 into one domain, one locked write each.
//
//     quorvel-settings-probe <folder> <domain> <prefix> <count>

#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsDomain.hpp"
#include "Platform/Settings/SettingsFolder.hpp"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <folder> <domain> <prefix> <count>\n", argv[0]);
        return 2;
    }
    try {
        const auto folder = quorvel::SettingsFolder::open(argv[1], quorvel::NotificationCenter::make());
        const auto domain = folder->domain(argv[2]);
        const std::string prefix = argv[3];
        const long count = std::stol(argv[4]);
        for (long i = 0; i < count; ++i)
            domain->set(prefix + std::to_string(i), i);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}

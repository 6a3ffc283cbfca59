// Stands in for the main app `quorvel` in the helper's tests: appends its arguments (one line
// each, then an empty line) to "launches.txt" beside its own program file, then runs until a
// signal ends it.

#include <unistd.h>

#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    {
        std::ofstream record(folder / "launches.txt", std::ios::app);
        for (int index = 1; index < argc; ++index)
            record << argv[index] << '\n';
        record << '\n';
    }
    for (;;)
        ::pause();
}

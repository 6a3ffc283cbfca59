// Preloaded into a program (LD_PRELOAD), moves its wall clock by the nanoseconds that the file
// named by QUORVEL_CLOCK_SHIFT holds: one signed 64-bit number in the machine's byte order, read
// at every call, so that a test can let time go by for a running program, as if the user had been
// away that long, without touching the machine's clock. The monotonic and boot clocks are left
// alone: the program's timers and timeouts run as before.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;

std::int64_t shift()
{
    static const std::int64_t* const word = []() -> const std::int64_t* {
        const char* path = std::getenv("QUORVEL_CLOCK_SHIFT");
        const int file = path ? ::open(path, O_RDONLY | O_CLOEXEC) : -1;
        if (file < 0)
            return nullptr;
        void* shared = ::mmap(nullptr, sizeof(std::int64_t), PROT_READ, MAP_SHARED, file, 0);
        ::close(file);
        return shared == MAP_FAILED ? nullptr : static_cast<const std::int64_t*>(shared);
    }();
    return word ? __atomic_load_n(word, __ATOMIC_RELAXED) : 0;
}

} // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* time) noexcept
{
    using ClockGetTime = int (*)(clockid_t, timespec*);
    static const auto next = reinterpret_cast<ClockGetTime>(::dlsym(RTLD_NEXT, "clock_gettime"));
    const int result = next(clock, time);
    if (result != 0 || (clock != CLOCK_REALTIME && clock != CLOCK_REALTIME_COARSE))
        return result;
    const std::int64_t total = time->tv_sec * nanosecondsPerSecond + time->tv_nsec + shift();
    time->tv_sec = total / nanosecondsPerSecond;
    time->tv_nsec = total % nanosecondsPerSecond;
    return 0;
}

extern "C" int gettimeofday(timeval* value, void*) noexcept
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    *value = { now.tv_sec, now.tv_nsec / 1000 };
    return 0;
}

extern "C" time_t time(time_t* value) noexcept
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    if (value)
        *value = now.tv_sec;
    return now.tv_sec;
}

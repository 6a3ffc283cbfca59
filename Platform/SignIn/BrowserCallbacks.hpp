#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Foundation/MoveOnlyFunction.hpp"

namespace quorvel {

// Addresses of our own URL schemes that the desktop hands to the running app: a browser that ends
// a web sign-in on such an address starts the app with it, and that start passes it to the
// running one. Each address goes to the attempt that waits for its scheme; an address nobody
// waits for is dropped. Safe from any thread.
class BrowserCallbacks : public std::enable_shared_from_this<BrowserCallbacks> {
public:
    // Keeps a wait registered; the wait ends when it goes.
    class Expectation {
    public:
        Expectation() = default;
        Expectation(Expectation&& other) noexcept;
        Expectation& operator=(Expectation&& other) noexcept;
        ~Expectation();

    private:
        friend class BrowserCallbacks;
        Expectation(std::weak_ptr<BrowserCallbacks> callbacks, std::uint64_t id);

        std::weak_ptr<BrowserCallbacks> callbacks_;
        std::uint64_t id_ = 0;
    };

    // The app's one place.
    static std::shared_ptr<BrowserCallbacks> shared();

    // `received` gets the first address of `scheme` (compared without regard to ASCII case)
    // delivered while the expectation lives, on the thread that delivers it. Of several waits for
    // one scheme, the latest takes it.
    [[nodiscard]] Expectation expect(std::string scheme, MoveOnlyFunction<void(std::string url)> received);

    // Hands `url` to the wait for its scheme; false when none waits (the address is dropped).
    bool deliver(std::string url);

    // The scheme of an address, in lower case ("quorvel-apple" of "quorvel-apple:done?state=a");
    // empty when the text does not begin with one.
    static std::string scheme(std::string_view url);

private:
    struct Waiting {
        std::string scheme;
        MoveOnlyFunction<void(std::string)> received;
    };

    void remove(std::uint64_t id);

    std::mutex mutex_;
    std::uint64_t nextID_ = 1;
    std::map<std::uint64_t, Waiting> waiting_;
};

} // namespace quorvel

#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Media/PixelImage.hpp"

namespace quorvel {

// Pictures kept for reuse, so that a screenshot every few seconds goes into memory that is already
// there instead of a new picture (8 MB at 1080p, each of its pages faulted in and zeroed by the
// kernel, then filled again). A picture comes back once its last holder lets it go, on any thread;
// at most `kept` wait to be taken again, the others are freed.
class PixelImagePool {
public:
    explicit PixelImagePool(std::size_t kept);

    // A picture of any size with whatever pixels it had (an empty picture when none waits); the
    // taker sizes and fills it. It stays valid when the pool goes first.
    std::shared_ptr<PixelImage> take();

private:
    struct Shelf {
        std::mutex mutex;
        std::vector<std::unique_ptr<PixelImage>> waiting; // guarded by mutex
        std::size_t kept = 0;
    };
    std::shared_ptr<Shelf> shelf_;
};

} // namespace quorvel

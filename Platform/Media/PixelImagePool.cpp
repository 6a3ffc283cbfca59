#include "Platform/Media/PixelImagePool.hpp"

namespace quorvel {

PixelImagePool::PixelImagePool(std::size_t kept)
    : shelf_(std::make_shared<Shelf>())
{
    shelf_->kept = kept;
}

std::shared_ptr<PixelImage> PixelImagePool::take()
{
    std::unique_ptr<PixelImage> image;
    {
        std::lock_guard lock(shelf_->mutex);
        if (!shelf_->waiting.empty()) {
            image = std::move(shelf_->waiting.back());
            shelf_->waiting.pop_back();
        }
    }
    if (!image)
        image = std::make_unique<PixelImage>();
    const auto giveBack = [weak = std::weak_ptr(shelf_)](PixelImage* returned) {
        std::unique_ptr<PixelImage> owned(returned);
        if (const auto shelf = weak.lock()) {
            std::lock_guard lock(shelf->mutex);
            if (shelf->waiting.size() < shelf->kept)
                shelf->waiting.push_back(std::move(owned));
        }
    };
    return std::shared_ptr<PixelImage>(image.release(), giveBack);
}

} // namespace quorvel

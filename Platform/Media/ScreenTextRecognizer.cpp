#include "Platform/Media/ScreenTextRecognizer.hpp"

#include "Platform/Media/ImageScaling.hpp"

namespace quorvel {

GrayPicture GrayPicture::of(const PixelImage& image)
{
    if (image.isEmpty())
        return {};
    return { image.width, image.height, ImageScaling::scaledGray(image, image.width, image.height) };
}

std::string ScreenTextRecognizer::recognize(const PixelImage& image)
{
    return recognize(GrayPicture::of(image));
}

} // namespace quorvel

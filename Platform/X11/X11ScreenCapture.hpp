#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/X11/ScreenCapture.hpp"

namespace quorvel {

class X11DisplayLink;
namespace ffmpeg {
class Scaler;
}

// Screenshots of an X11 desktop: the monitor's pixels through MIT-SHM, band by band through a
// segment of two bands (else GetImage), copied straight into the screenshot (or, for a monitor
// that is not 1080 pixels high, into a picture of the monitor that is then scaled into it), the
// filtered windows filled over in stacking order (ScreenMask) and the cursor from XFixes blended
// in. The windows are read while the server goes on serving its other clients; it is held for this
// one alone only while a check finds their stacking as it was read and the image is taken, a few
// milliseconds. Any thread may call it; captures run one at a time.
class X11ScreenCapture final : public ScreenCapture {
public:
    // `display` as for xcb_connect (none: $DISPLAY); `apps` tells the windows' app ids (none:
    // DesktopApps::fromEnvironment()).
    explicit X11ScreenCapture(
        std::optional<std::string> display = std::nullopt, std::shared_ptr<const DesktopApps> apps = nullptr);
    ~X11ScreenCapture() override;

    void captureInto(const ContentFilter& filter, PixelImage& image) override;

    // The colour that excluded windows are filled with (0xAARRGGBB).
    static constexpr std::uint32_t fillColor = 0xFF7F7F7F;

    struct SharedMemory;

private:
    const std::shared_ptr<const DesktopApps> apps_;
    std::mutex mutex_;
    std::unique_ptr<X11DisplayLink> display_; // guarded by mutex_
    std::unique_ptr<SharedMemory> sharedMemory_; // guarded by mutex_
    std::unique_ptr<ffmpeg::Scaler> scaler_; // guarded by mutex_
    std::vector<std::uint8_t> unscaled_; // the monitor's pixels before scaling; guarded by mutex_
};

} // namespace quorvel

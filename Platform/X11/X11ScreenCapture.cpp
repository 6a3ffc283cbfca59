#include "Platform/X11/X11ScreenCapture.hpp"

#include "Platform/Media/FFmpegSupport.hpp"
#include "Platform/X11/ScreenMask.hpp"
#include "Platform/X11/X11Display.hpp"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quorvel {
namespace {

// The pixel layout of the root window's images; only 32-bit little-endian pixels (depth 24 or 32)
// are read.
void checkPixelFormat(xcb_connection_t* connection, std::uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        throw ScreenCaptureError("The X server sends images in most-significant-byte order, which is not supported");
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth) {
            if (it.data->bits_per_pixel != 32)
                throw ScreenCaptureError("The X display's depth " + std::to_string(depth) + " is not 32 bits per pixel");
            return;
        }
    }
    throw ScreenCaptureError("The X display has no pixmap format for depth " + std::to_string(depth));
}

// Draws the XFixes cursor image (premultiplied ARGB) over the picture of the monitor.
void blendCursor(xcb_connection_t* connection, const PixelSpan& image, const PixelRect& monitor)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!extension || !extension->present)
        return;
    xcb_generic_error_t* error = nullptr;
    xcbReply(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 4, 0), &error), error);
    auto cursor = xcbReply(xcb_xfixes_get_cursor_image_reply(connection, xcb_xfixes_get_cursor_image(connection), &error), error);
    if (!cursor)
        return;
    const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(cursor.get());
    const int originX = cursor->x - cursor->xhot - monitor.x;
    const int originY = cursor->y - cursor->yhot - monitor.y;
    for (int row = 0; row < cursor->height; ++row) {
        const int y = originY + row;
        if (y < 0 || y >= image.height)
            continue;
        for (int column = 0; column < cursor->width; ++column) {
            const int x = originX + column;
            if (x < 0 || x >= image.width)
                continue;
            const std::uint32_t source = pixels[row * cursor->width + column];
            const std::uint32_t alpha = source >> 24;
            if (alpha == 0)
                continue;
            std::uint8_t* target = image.bgra + static_cast<std::size_t>(y) * image.bytesPerRow() + static_cast<std::size_t>(x) * 4;
            for (int channel = 0; channel < 3; ++channel) {
                const std::uint32_t value = (source >> (8 * channel)) & 0xFF;
                target[channel] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, value + target[channel] * (255 - alpha) / 255));
            }
            target[3] = 0xFF;
        }
    }
}

// Holds the X server for this connection alone: no window maps, moves or goes meanwhile, and every
// other client waits.
class ServerGrab {
public:
    explicit ServerGrab(xcb_connection_t* connection)
        : connection_(connection)
    {
        xcb_grab_server(connection_);
    }
    ~ServerGrab()
    {
        xcb_ungrab_server(connection_);
        xcb_flush(connection_);
    }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    xcb_connection_t* connection_;
};

// The smallest rectangle that holds both.
Rect united(const Rect& first, const Rect& second)
{
    const double left = std::min(first.x, second.x), top = std::min(first.y, second.y);
    return { left, top, std::max(first.x + first.width, second.x + second.width) - left,
        std::max(first.y + first.height, second.y + second.height) - top };
}

// The windows at the top level as the mask weighs them, bottom first, in the stacking given.
std::vector<StackedWindow> stackedWindows(
    const X11Display& x, const X11Display::RootStacking& stacking, const DesktopApps& apps)
{
    const std::vector<X11Display::TopLevel> topLevels = x.stackedTopLevels(stacking);
    std::vector<xcb_window_t> ids;
    ids.reserve(topLevels.size());
    for (const X11Display::TopLevel& topLevel : topLevels)
        ids.push_back(topLevel.id);
    std::vector<std::optional<X11Display::Description>> described = x.describeAll(ids, apps);
    // The opacity of each window, then of each frame.
    std::vector<xcb_window_t> opacityOf = ids;
    for (const X11Display::TopLevel& topLevel : topLevels)
        opacityOf.push_back(topLevel.frame ? topLevel.frame->id : topLevel.id);
    const std::vector<bool> translucent = x.translucent(opacityOf);
    std::vector<StackedWindow> windows;
    windows.reserve(topLevels.size());
    for (std::size_t index = 0; index < topLevels.size(); ++index) {
        if (!described[index])
            continue; // gone meanwhile
        X11Display::Description& description = *described[index];
        const X11Display::TopLevel& topLevel = topLevels[index];
        constexpr std::uint8_t alphaDepth = 32;
        // The root's child that holds the window shows its X border too (a pop-up's, a frame's).
        Rect frame = description.window.outerFrame;
        if (topLevel.frame)
            frame = united(frame, topLevel.frame->outerFrame());
        windows.push_back({ .id = topLevel.id,
            .isManaged = topLevel.isManaged,
            .isShown = description.window.isShown,
            .frame = frame,
            .clientFrame = description.window.frame,
            .hasAlpha = description.depth == alphaDepth,
            .frameHasAlpha = topLevel.frame && topLevel.frame->depth == alphaDepth,
            .isTranslucent = translucent[index] || translucent[topLevels.size() + index],
            .shape = std::move(description.shape),
            .shadowMargin = description.shadowMargin,
            .appID = std::move(description.window.appID),
            .pid = description.window.pid,
            .client = x.client(topLevel.id),
            .transientFor = description.transientFor,
            .leader = description.leader });
    }
    return windows;
}

// The windows of the mask, read while the server goes on serving every client, and the server
// grabbed with them as they were read: it is held only while a check finds the stacking
// unchanged and the image is taken. A desktop that changes at every try is read under the grab.
std::vector<StackedWindow> windowsUnderGrab(
    const X11Display& x, const DesktopApps& apps, std::optional<ServerGrab>& grab)
{
    constexpr int readsBeforeTheGrab = 3;
    for (int read = 1;; ++read) {
        if (read > readsBeforeTheGrab)
            grab.emplace(x.connection());
        const auto stacking = x.rootStacking();
        if (!stacking && grab)
            throw ScreenCaptureError("The X server did not tell its windows");
        if (!stacking)
            continue; // a window came or went while the server answered
        std::vector<StackedWindow> windows = stackedWindows(x, *stacking, apps);
        if (grab)
            return windows;
        grab.emplace(x.connection());
        if (x.isStacking(*stacking))
            return windows;
        grab.reset();
    }
}

// Copies the pixels with their alpha made opaque: the server's images of a depth-24 screen leave
// it undefined. One pass, which the compiler turns into wide loads and stores.
void copyOpaque(const std::uint8_t* from, std::uint8_t* to, std::size_t pixels)
{
    for (std::size_t index = 0; index < pixels; ++index) {
        std::uint32_t pixel;
        std::memcpy(&pixel, from + index * 4, 4);
        pixel |= 0xFF000000U;
        std::memcpy(to + index * 4, &pixel, 4);
    }
}

// The monitor's pixels in one GetImage reply, copied into `target` once the server is let go.
void takeWithGetImage(xcb_connection_t* connection, xcb_window_t root, const PixelRect& monitor, const PixelSpan& target,
    std::optional<ServerGrab>& grab)
{
    xcb_generic_error_t* error = nullptr;
    const auto reply = xcbReply(xcb_get_image_reply(connection,
                                    xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(monitor.x),
                                        static_cast<std::int16_t>(monitor.y), static_cast<std::uint16_t>(monitor.width),
                                        static_cast<std::uint16_t>(monitor.height), ~0U),
                                    &error),
        error);
    grab.reset();
    const std::size_t pixels = static_cast<std::size_t>(monitor.width) * static_cast<std::size_t>(monitor.height);
    if (!reply || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < pixels * 4)
        throw ScreenCaptureError("The X server sent no image of the monitor");
    copyOpaque(xcb_get_image_data(reply.get()), target.bgra, pixels);
}

} // namespace

// A shared-memory segment attached to the X server that holds two bands of a monitor's rows: the
// server fills one while the other is copied into the screenshot, so that no second picture of
// the whole monitor is kept. Reused while the monitor's width stays.
struct X11ScreenCapture::SharedMemory {
    xcb_connection_t* connection = nullptr;
    int width = 0;
    int rows = 0; // of one band
    xcb_shm_seg_t segment = 0;
    int id = -1;
    std::uint8_t* address = nullptr;

    // Bands of about half a megabyte.
    static int rowsOfBand(int width)
    {
        constexpr std::size_t bandBytes = 512 * 1024;
        return std::max(1, static_cast<int>(bandBytes / (static_cast<std::size_t>(width) * PixelImage::bytesPerPixel)));
    }

    SharedMemory(xcb_connection_t* connection, int width)
        : connection(connection)
        , width(width)
        , rows(rowsOfBand(width))
    {
        id = ::shmget(IPC_PRIVATE, 2 * bandBytes(), IPC_CREAT | 0600);
        if (id < 0)
            return;
        void* attached = ::shmat(id, nullptr, 0);
        if (attached == reinterpret_cast<void*>(-1)) {
            ::shmctl(id, IPC_RMID, nullptr);
            return;
        }
        address = static_cast<std::uint8_t*>(attached);
        // Its pages are made now, not while the server is held for a screenshot.
        std::memset(address, 0, 2 * bandBytes());
        segment = xcb_generate_id(connection);
        xcb_generic_error_t* error = xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, id, 0));
        // Marked for removal once the server has attached it: it goes when both sides have detached.
        ::shmctl(id, IPC_RMID, nullptr);
        if (error) {
            std::free(error);
            ::shmdt(address);
            address = nullptr;
        }
    }
    ~SharedMemory()
    {
        if (!address)
            return;
        xcb_shm_detach(connection, segment);
        xcb_flush(connection);
        ::shmdt(address);
    }
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    bool isAttached() const { return address != nullptr; }
    std::size_t bandBytes() const { return static_cast<std::size_t>(rows) * static_cast<std::size_t>(width) * PixelImage::bytesPerPixel; }

    // The monitor's pixels into `target` (of the monitor's size), band by band: the next band is
    // asked for before the last is copied out. The grab ends once the server has sent the last.
    // False when the server refused an image.
    bool take(xcb_window_t root, const PixelRect& monitor, const PixelSpan& target, std::optional<ServerGrab>& grab) const
    {
        const int bands = (monitor.height + rows - 1) / rows;
        std::vector<xcb_shm_get_image_cookie_t> asked(static_cast<std::size_t>(bands));
        const auto half = [&](int band) { return address + static_cast<std::size_t>(band % 2) * bandBytes(); };
        const auto heightOf = [&](int band) { return std::min(rows, monitor.height - band * rows); };
        const auto ask = [&](int band) {
            asked[static_cast<std::size_t>(band)] = xcb_shm_get_image(connection, root, static_cast<std::int16_t>(monitor.x),
                static_cast<std::int16_t>(monitor.y + band * rows), static_cast<std::uint16_t>(monitor.width),
                static_cast<std::uint16_t>(heightOf(band)), ~0U, XCB_IMAGE_FORMAT_Z_PIXMAP, segment,
                static_cast<std::uint32_t>(half(band) - address));
        };
        for (int band = 0; band < std::min(bands, 2); ++band)
            ask(band);
        for (int band = 0; band < bands; ++band) {
            xcb_generic_error_t* error = nullptr;
            const auto reply = xcbReply(xcb_shm_get_image_reply(connection, asked[static_cast<std::size_t>(band)], &error), error);
            if (!reply) {
                if (band + 1 < bands)
                    xcb_discard_reply(connection, asked[static_cast<std::size_t>(band) + 1].sequence);
                return false;
            }
            if (band + 1 == bands)
                grab.reset();
            copyOpaque(half(band), target.bgra + static_cast<std::size_t>(band * rows) * target.bytesPerRow(),
                static_cast<std::size_t>(heightOf(band)) * static_cast<std::size_t>(width));
            if (band + 2 < bands)
                ask(band + 2);
        }
        return true;
    }
};

X11ScreenCapture::X11ScreenCapture(std::optional<std::string> display, std::shared_ptr<const DesktopApps> apps)
    : apps_(apps ? std::move(apps) : std::make_shared<const DesktopApps>(DesktopApps::fromEnvironment()))
    , display_(std::make_unique<X11DisplayLink>(std::move(display)))
{
}

X11ScreenCapture::~X11ScreenCapture() = default;

void X11ScreenCapture::captureInto(const ContentFilter& filter, PixelImage& image)
{
    std::lock_guard lock(mutex_);
    X11Display* x = display_->get();
    if (!x) {
        sharedMemory_.reset();
        throw ScreenCaptureError(display_->error());
    }
    xcb_connection_t* connection = x->connection();
    if (sharedMemory_ && sharedMemory_->connection != connection)
        sharedMemory_.reset();

    const xcb_screen_t& screen = x->screen();
    const PixelRect monitor = pixelsInside(filter.display.frame, { 0, 0, screen.width_in_pixels, screen.height_in_pixels });
    if (monitor.width <= 0 || monitor.height <= 0)
        throw ScreenCaptureError("The monitor \"" + filter.display.name + "\" lies outside the screen");
    checkPixelFormat(connection, screen.root_depth);

    // Where the monitor's pixels go: into the screenshot, or into the picture it is scaled from.
    // Both are sized before the server is held, so that their pages are there when it is.
    const ScreenshotSize scaledSize = ScreenshotSize::forDisplay(monitor.width, monitor.height);
    image.width = scaledSize.width;
    image.height = scaledSize.height;
    image.bgra.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * PixelImage::bytesPerPixel);
    const bool scales = image.width != monitor.width || image.height != monitor.height;
    if (scales)
        unscaled_.resize(static_cast<std::size_t>(monitor.width) * static_cast<std::size_t>(monitor.height) * PixelImage::bytesPerPixel);
    else
        std::vector<std::uint8_t>().swap(unscaled_);
    const PixelSpan target(scales ? unscaled_.data() : image.bgra.data(), monitor.width, monitor.height);

    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (shm && shm->present && (!sharedMemory_ || sharedMemory_->width != monitor.width)) {
        sharedMemory_ = std::make_unique<SharedMemory>(connection, monitor.width);
        // Once before the server is held, so that its first images into the segment, which fault
        // the pages into its own memory, hold up no other client.
        std::optional<ServerGrab> none;
        if (sharedMemory_->isAttached() && !sharedMemory_->take(x->root(), monitor, target, none))
            sharedMemory_.reset();
    }
    std::optional<ServerGrab> grab;
    const ScreenMask mask(windowsUnderGrab(*x, *apps_, grab), filter, monitor);
    if (sharedMemory_ && sharedMemory_->isAttached() && !sharedMemory_->take(x->root(), monitor, target, grab))
        sharedMemory_.reset();
    if (grab)
        takeWithGetImage(connection, x->root(), monitor, target, grab);

    mask.paint(target, fillColor);
    blendCursor(connection, target, monitor);
    if (!scales)
        return;
    if (!scaler_)
        scaler_ = std::make_unique<ffmpeg::Scaler>();
    const std::uint8_t* source[] = { target.bgra };
    const int sourceStride[] = { static_cast<int>(target.bytesPerRow()) };
    std::uint8_t* destination[] = { image.bgra.data() };
    const int destinationStride[] = { static_cast<int>(image.bytesPerRow()) };
    if (!scaler_->convert(source, sourceStride, monitor.width, monitor.height, AV_PIX_FMT_BGRA, destination,
            destinationStride, image.width, image.height, AV_PIX_FMT_BGRA))
        throw ScreenCaptureError("The screenshot of the monitor could not be scaled");
    for (std::size_t offset = 3; offset < image.bgra.size(); offset += PixelImage::bytesPerPixel)
        image.bgra[offset] = 0xFF;
}

} // namespace quorvel

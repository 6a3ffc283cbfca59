#include "Platform/X11/X11HotKey.hpp"

#include <xcb/xcb.h>
// The XKB protocol header names a field `explicit`, which C++ does not allow.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <boost/asio/post.hpp>

#include "Platform/X11/X11Display.hpp"
#include "Platform/X11/X11EventReader.hpp"

namespace quorvel {

namespace {

constexpr std::uint32_t numLockKeysym = 0xff7f;

// The modifier bit Num Lock sits on; 0 when no modifier carries it.
std::uint16_t numLockMask(const X11Display& display)
{
    xcb_connection_t* connection = display.connection();
    const auto numLock = display.keycode(numLockKeysym);
    if (!numLock)
        return 0;
    xcb_generic_error_t* error = nullptr;
    const auto modifiers
        = xcbReply(xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), &error), error);
    if (!modifiers)
        return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int perModifier = modifiers->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int index = 0; index < perModifier; ++index)
            if (codes[modifier * perModifier + index] == *numLock)
                return static_cast<std::uint16_t>(1u << modifier);
    return 0;
}

// Asks the server to send a held key's repeats as presses alone, without the release it
// otherwise puts before each. Whether it agreed.
bool requestDetectableAutoRepeat(xcb_connection_t* connection)
{
    xcb_generic_error_t* error = nullptr;
    const auto extension
        = xcbReply(xcb_xkb_use_extension_reply(connection,
                       xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), &error),
            error);
    if (!extension || !extension->supported)
        return false;
    constexpr std::uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const auto flags = xcbReply(
        xcb_xkb_per_client_flags_reply(connection,
            xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0), &error),
        error);
    return flags && (flags->value & detectable) != 0;
}

std::uint16_t modifierMask(const HotKeyCombination& combination)
{
    std::uint16_t mask = 0;
    if (combination.shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (combination.control)
        mask |= XCB_MOD_MASK_CONTROL;
    if (combination.alt)
        mask |= XCB_MOD_MASK_1;
    if (combination.super)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

} // namespace

struct X11HotKey::State {
    State(const std::optional<std::string>& displayName, Executor executor, std::function<void()> pressed)
        : display(displayName)
        , executor(std::move(executor))
        , pressed(std::move(pressed))
        , detectableAutoRepeat(requestDetectableAutoRepeat(display.connection()))
    {
    }

    // The grab's modifier sets: the combination alone and with each lock key.
    std::vector<std::uint16_t> variants() const
    {
        const std::uint16_t base = modifierMask(*combination);
        std::vector<std::uint16_t> masks { base, static_cast<std::uint16_t>(base | XCB_MOD_MASK_LOCK) };
        const std::uint16_t numLock = numLockMask(display);
        if (numLock != 0 && (base & numLock) == 0) {
            masks.push_back(base | numLock);
            masks.push_back(base | numLock | XCB_MOD_MASK_LOCK);
        }
        return masks;
    }

    // Grabs `combination` (held under the lock); on a refusal lets every variant go again.
    bool grabLocked()
    {
        xcb_connection_t* connection = display.connection();
        code = display.keycode(combination->keysym);
        if (!code)
            return false;
        masks = variants();
        std::vector<xcb_void_cookie_t> cookies;
        for (const std::uint16_t mask : masks)
            cookies.push_back(xcb_grab_key_checked(
                connection, 1, display.root(), mask, *code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        bool refused = false;
        for (const xcb_void_cookie_t cookie : cookies)
            if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
                refused = true;
                std::free(error);
            }
        if (refused) {
            ungrabLocked();
            return false;
        }
        return true;
    }

    void ungrabLocked()
    {
        if (code) {
            for (const std::uint16_t mask : masks)
                xcb_ungrab_key(display.connection(), *code, display.root(), mask);
            xcb_flush(display.connection());
        }
        code.reset();
        masks.clear();
    }

    void handle(const xcb_generic_event_t& event)
    {
        switch (event.response_type & 0x7f) {
        case XCB_KEY_PRESS: {
            const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
            std::lock_guard lock(mutex);
            if (!code || press.detail != *code)
                break;
            // A held key repeats its press; only the first counts. A server that would not send
            // repeats as presses alone puts a release at the same time before each.
            const bool repeat = isDown || (!detectableAutoRepeat && press.time == lastRelease);
            isDown = true;
            if (!repeat)
                boost::asio::post(executor, pressed);
            break;
        }
        case XCB_KEY_RELEASE: {
            // While the grab is active every key's events arrive: only the combination's key counts.
            const auto& release = reinterpret_cast<const xcb_key_release_event_t&>(event);
            std::lock_guard lock(mutex);
            if (!code || release.detail != *code)
                break;
            isDown = false;
            lastRelease = release.time;
            break;
        }
        case XCB_MAPPING_NOTIFY: {
            const auto& mapping = reinterpret_cast<const xcb_mapping_notify_event_t&>(event);
            if (mapping.request == XCB_MAPPING_POINTER)
                break;
            std::lock_guard lock(mutex);
            if (combination && code) {
                ungrabLocked();
                grabLocked();
            }
            break;
        }
        default:
            break;
        }
    }

    X11Display display;
    const Executor executor;
    const std::function<void()> pressed;
    const bool detectableAutoRepeat;
    std::mutex mutex;
    std::optional<HotKeyCombination> combination;
    std::optional<xcb_keycode_t> code; // while grabbed
    std::vector<std::uint16_t> masks;
    bool isDown = false;
    std::optional<xcb_timestamp_t> lastRelease;
    std::optional<X11EventReader> reader; // last: it ends first, before what it reads into
};

X11HotKey::X11HotKey(const std::optional<std::string>& display, Executor executor, std::function<void()> pressed)
    : state_(std::make_unique<State>(display, std::move(executor), std::move(pressed)))
{
    state_->reader.emplace(
        state_->display.connection(), [state = state_.get()](const xcb_generic_event_t& event) { state->handle(event); });
}

X11HotKey::~X11HotKey()
{
    state_->reader.reset();
    std::lock_guard lock(state_->mutex);
    state_->ungrabLocked();
}

bool X11HotKey::grab(const HotKeyCombination& combination)
{
    std::lock_guard lock(state_->mutex);
    state_->ungrabLocked();
    state_->combination = combination;
    if (state_->grabLocked())
        return true;
    state_->combination.reset();
    return false;
}

void X11HotKey::release()
{
    std::lock_guard lock(state_->mutex);
    state_->ungrabLocked();
    state_->combination.reset();
}

} // namespace quorvel

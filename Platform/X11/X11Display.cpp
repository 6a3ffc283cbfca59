#include "Platform/X11/X11Display.hpp"

#include "Foundation/Utf8.hpp"

#include <xcb/dpms.h>
#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/screensaver.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <stdexcept>

namespace quorvel {
namespace {

#define XCB_REPLY(name, connection, ...)                                                                               \
    [&] {                                                                                                              \
        xcb_generic_error_t* error = nullptr;                                                                          \
        auto* value = name##_reply(connection, name(connection __VA_OPT__(, ) __VA_ARGS__), &error);                   \
        return xcbReply(value, error);                                                                                 \
    }()

constexpr const char* atomNames[] = {
    "_NET_ACTIVE_WINDOW",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_CLIENT_LIST",
    "_NET_WM_PID",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_NET_FRAME_EXTENTS",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_HIDDEN",
    "_GTK_APPLICATION_ID",
    "WM_CLIENT_LEADER",
};

bool hasExtension(xcb_connection_t* connection, xcb_extension_t* extension)
{
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
    return data && data->present;
}

// Latin-1 bytes (the ICCCM STRING type) as UTF-8.
std::string latin1ToUtf8(std::string_view text)
{
    std::string result;
    for (const unsigned char c : text) {
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

// The Flatpak app id of a sandboxed process.
std::optional<std::string> flatpakID(std::int32_t pid)
{
    std::ifstream info("/proc/" + std::to_string(pid) + "/root/.flatpak-info");
    std::string line;
    bool inApplication = false;
    while (std::getline(info, line)) {
        if (!line.empty() && line.front() == '[')
            inApplication = line == "[Application]";
        else if (inApplication && line.starts_with("name="))
            return line.substr(5);
    }
    return std::nullopt;
}

} // namespace

std::optional<bool> dpmsAsleep(xcb_connection_t* connection)
{
    auto info = XCB_REPLY(xcb_dpms_info, connection);
    if (!info)
        return std::nullopt;
    return info->state && info->power_level != XCB_DPMS_DPMS_MODE_ON;
}

X11Display::X11Display(const std::optional<std::string>& display)
{
    int screenNumber = 0;
    connection_ = xcb_connect(display ? display->c_str() : nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw std::runtime_error("The X display "
            + display.value_or(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") + " cannot be opened");
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int index = 0; screens.rem && index < screenNumber; ++index)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection_);
        throw std::runtime_error("The X display has no screen " + std::to_string(screenNumber));
    }
    screen_ = screens.data;
    root_ = screen_->root;

    xcb_intern_atom_cookie_t cookies[atomCount];
    for (int index = 0; index < atomCount; ++index)
        cookies[index] = xcb_intern_atom(
            connection_, 0, static_cast<std::uint16_t>(std::strlen(atomNames[index])), atomNames[index]);
    for (int index = 0; index < atomCount; ++index) {
        xcb_generic_error_t* error = nullptr;
        auto atom = xcbReply(xcb_intern_atom_reply(connection_, cookies[index], &error), error);
        atoms_[index] = atom ? atom->atom : xcb_atom_t { XCB_ATOM_NONE };
    }
    // Ask once, so that later questions find the extensions' data cached.
    xcb_prefetch_extension_data(connection_, &xcb_randr_id);
    xcb_prefetch_extension_data(connection_, &xcb_screensaver_id);
    xcb_prefetch_extension_data(connection_, &xcb_dpms_id);
    xcb_prefetch_extension_data(connection_, &xcb_res_id);
}

X11Display::~X11Display()
{
    xcb_disconnect(connection_);
}

xcb_atom_t X11Display::atom(std::string_view name) const
{
    xcb_generic_error_t* error = nullptr;
    const auto reply = xcbReply(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()), &error),
        error);
    return reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
}

bool X11Display::hasFailed() const
{
    return xcb_connection_has_error(connection_) != 0;
}

std::vector<std::uint32_t> X11Display::cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
{
    if (property == XCB_ATOM_NONE)
        return {};
    auto value = XCB_REPLY(xcb_get_property, connection_, 0, window, property, type, 0, 4096);
    if (!value || value->format != 32 || value->type != type)
        return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(value.get()));
    return { data, data + xcb_get_property_value_length(value.get()) / 4 };
}

std::optional<std::string> X11Display::text(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
{
    auto value = XCB_REPLY(xcb_get_property, connection_, 0, window, property, type, 0, 16384);
    if (!value || value->format != 8 || value->type == XCB_ATOM_NONE)
        return std::nullopt;
    return std::string(static_cast<const char*>(xcb_get_property_value(value.get())),
        static_cast<std::size_t>(xcb_get_property_value_length(value.get())));
}

std::optional<xcb_window_t> X11Display::activeWindow() const
{
    return windowProperty(root_, atoms_[netActiveWindow]);
}

std::vector<xcb_window_t> X11Display::stackedClients() const
{
    auto windows = cardinals(root_, atoms_[netClientListStacking], XCB_ATOM_WINDOW);
    if (windows.empty())
        windows = cardinals(root_, atoms_[netClientList], XCB_ATOM_WINDOW);
    return windows;
}

std::vector<X11Display::TopLevel> X11Display::stackedTopLevels() const
{
    // How many windows a window manager may nest a client in.
    constexpr int maximumDepth = 8;
    auto tree = XCB_REPLY(xcb_query_tree, connection_, root_);
    if (!tree)
        return {};
    const std::vector<xcb_window_t> children(
        xcb_query_tree_children(tree.get()), xcb_query_tree_children(tree.get()) + xcb_query_tree_children_length(tree.get()));

    // The clients each child of the root holds: itself, or those in the frame around them.
    std::map<xcb_window_t, std::vector<xcb_window_t>> clientsIn;
    std::vector<std::pair<xcb_window_t, xcb_window_t>> climbing; // client, a window that holds it
    const std::vector<xcb_window_t> clients = stackedClients();
    for (const xcb_window_t client : clients)
        climbing.emplace_back(client, client);
    for (int depth = 0; depth < maximumDepth && !climbing.empty(); ++depth) {
        std::vector<xcb_query_tree_cookie_t> cookies;
        for (const auto& step : climbing)
            cookies.push_back(xcb_query_tree(connection_, step.second));
        std::vector<std::pair<xcb_window_t, xcb_window_t>> next;
        for (std::size_t index = 0; index < climbing.size(); ++index) {
            xcb_generic_error_t* error = nullptr;
            const auto parent = xcbReply(xcb_query_tree_reply(connection_, cookies[index], &error), error);
            if (!parent)
                continue; // gone meanwhile
            if (parent->parent == root_)
                clientsIn[climbing[index].second].push_back(climbing[index].first);
            else
                next.emplace_back(climbing[index].first, parent->parent);
        }
        climbing.swap(next);
    }

    std::vector<TopLevel> result;
    std::set<xcb_window_t> placed;
    for (const auto& [topLevel, held] : clientsIn)
        placed.insert(held.begin(), held.end());
    for (const xcb_window_t client : clients) {
        if (!placed.contains(client))
            result.push_back({ client, true });
    }
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    for (const xcb_window_t child : children)
        cookies.push_back(xcb_get_window_attributes(connection_, child));
    for (std::size_t index = 0; index < children.size(); ++index) {
        xcb_generic_error_t* error = nullptr;
        const auto attributes = xcbReply(xcb_get_window_attributes_reply(connection_, cookies[index], &error), error);
        if (const auto held = clientsIn.find(children[index]); held != clientsIn.end()) {
            for (const xcb_window_t client : held->second)
                result.push_back({ client, true });
        } else if (attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            result.push_back({ children[index], false });
    }
    return result;
}

std::optional<xcb_window_t> X11Display::windowProperty(xcb_window_t window, xcb_atom_t property) const
{
    const auto windows = cardinals(window, property, XCB_ATOM_WINDOW);
    if (windows.empty() || windows.front() == XCB_WINDOW_NONE)
        return std::nullopt;
    return windows.front();
}

std::optional<xcb_window_t> X11Display::transientFor(xcb_window_t window) const
{
    return windowProperty(window, XCB_ATOM_WM_TRANSIENT_FOR);
}

std::optional<xcb_window_t> X11Display::clientLeader(xcb_window_t window) const
{
    return windowProperty(window, atoms_[wmClientLeader]);
}

std::uint32_t X11Display::client(xcb_window_t window) const
{
    return window & ~xcb_get_setup(connection_)->resource_id_mask;
}

bool X11Display::requestActivation(xcb_window_t window, bool restore) const
{
    if (atoms_[netActiveWindow] == XCB_ATOM_NONE)
        return false;
    if (restore)
        xcb_map_window(connection_, window);
    constexpr std::uint32_t fromPager = 2;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atoms_[netActiveWindow];
    message.data.data32[0] = fromPager;
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = activeWindow().value_or(XCB_WINDOW_NONE);
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    return xcb_flush(connection_) > 0 && !hasFailed();
}

std::optional<std::int32_t> X11Display::processID(xcb_window_t window) const
{
    const auto pid = cardinals(window, atoms_[netWmPid], XCB_ATOM_CARDINAL);
    if (!pid.empty() && pid.front() > 0)
        return static_cast<std::int32_t>(pid.front());
    if (!hasExtension(connection_, &xcb_res_id))
        return std::nullopt;
    xcb_res_client_id_spec_t pidQuery { window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID };
    auto ids = XCB_REPLY(xcb_res_query_client_ids, connection_, 1, &pidQuery);
    if (!ids)
        return std::nullopt;
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem; xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && xcb_res_client_id_value_value_length(it.data) >= 1)
            return static_cast<std::int32_t>(*xcb_res_client_id_value_value(it.data));
    }
    return std::nullopt;
}

std::optional<DesktopWindow> X11Display::describe(xcb_window_t window, const DesktopApps& apps) const
{
    auto geometryCookie = xcb_get_geometry(connection_, window);
    auto attributesCookie = xcb_get_window_attributes(connection_, window);
    auto positionCookie = xcb_translate_coordinates(connection_, window, root_, 0, 0);
    xcb_generic_error_t* error = nullptr;
    auto geometry = xcbReply(xcb_get_geometry_reply(connection_, geometryCookie, &error), error);
    auto attributes = xcbReply(xcb_get_window_attributes_reply(connection_, attributesCookie, &error), error);
    auto position = xcbReply(xcb_translate_coordinates_reply(connection_, positionCookie, &error), error);
    if (!geometry || !attributes || !position)
        return std::nullopt;

    DesktopWindow result;
    result.id = window;
    result.frame
        = { double(position->dst_x), double(position->dst_y), double(geometry->width), double(geometry->height) };
    result.outerFrame = result.frame;
    if (const auto extents = cardinals(window, atoms_[netFrameExtents], XCB_ATOM_CARDINAL); extents.size() == 4) {
        const double left = extents[0], right = extents[1], top = extents[2], bottom = extents[3];
        result.outerFrame = { result.frame.x - left, result.frame.y - top, result.frame.width + left + right,
            result.frame.height + top + bottom };
    }

    const auto states = cardinals(window, atoms_[netWmState], XCB_ATOM_ATOM);
    const auto hasState = [&](Atom atom) { return std::ranges::find(states, atoms_[atom]) != states.end(); };
    result.isShown = attributes->map_state == XCB_MAP_STATE_VIEWABLE && !hasState(netWmStateHidden);

    const auto types = cardinals(window, atoms_[netWmWindowType], XCB_ATOM_ATOM);
    const bool isNormal = types.empty() || types.front() == atoms_[netWmWindowTypeNormal];
    const bool isDialog = !types.empty() && types.front() == atoms_[netWmWindowTypeDialog];
    result.isNormalLayer = (isNormal || isDialog) && !hasState(netWmStateAbove);

    if (auto title = text(window, atoms_[netWmName], atoms_[utf8String]); title && !title->empty()) {
        result.title = validUtf8(*title);
    } else if (auto name = text(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING); name && !name->empty()) {
        result.title = latin1ToUtf8(*name);
    }

    const std::optional<std::int32_t> pid = processID(window);
    result.pid = pid.value_or(0);
    DesktopApps::WindowClass windowClass;
    if (pid)
        windowClass.flatpakID = flatpakID(*pid);
    windowClass.gtkApplicationID = text(window, atoms_[gtkApplicationId], atoms_[utf8String]);
    if (const auto wmClass = text(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
        const std::size_t split = wmClass->find('\0');
        if (split != std::string::npos) {
            windowClass.instance = wmClass->substr(0, split);
            std::string className = wmClass->substr(split + 1);
            if (const std::size_t end = className.find('\0'); end != std::string::npos)
                className.resize(end);
            windowClass.className = std::move(className);
        }
    }
    result.appID = apps.appID(windowClass);
    const DesktopApps::Entry* entry = result.appID ? apps.entry(*result.appID) : nullptr;
    result.isInDock = isNormal && !hasState(netWmStateSkipTaskbar) && !(entry && entry->noDisplay);
    return result;
}

std::vector<DisplayMonitor> X11Display::monitors() const
{
    std::vector<DisplayMonitor> result;
    if (hasExtension(connection_, &xcb_randr_id)) {
        auto version = XCB_REPLY(xcb_randr_query_version, connection_, 1, 5);
        if (version && (version->major_version > 1 || version->minor_version >= 5)) {
            if (auto list = XCB_REPLY(xcb_randr_get_monitors, connection_, root_, 1)) {
                for (auto it = xcb_randr_get_monitors_monitors_iterator(list.get()); it.rem;
                     xcb_randr_monitor_info_next(&it)) {
                    const xcb_randr_monitor_info_t& info = *it.data;
                    DisplayMonitor monitor { info.name, {},
                        { double(info.x), double(info.y), double(info.width), double(info.height) } };
                    if (auto name = XCB_REPLY(xcb_get_atom_name, connection_, info.name))
                        monitor.name.assign(
                            xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()));
                    if (info.primary)
                        result.insert(result.begin(), std::move(monitor));
                    else
                        result.push_back(std::move(monitor));
                }
            }
        }
    }
    if (result.empty())
        result.push_back({ 0, {}, { 0, 0, double(screen_->width_in_pixels), double(screen_->height_in_pixels) } });
    return result;
}

std::optional<std::pair<int, int>> X11Display::pointer() const
{
    auto position = XCB_REPLY(xcb_query_pointer, connection_, root_);
    if (!position || !position->same_screen)
        return std::nullopt;
    return std::pair<int, int> { position->root_x, position->root_y };
}

std::optional<std::int64_t> X11Display::millisecondsSinceInput() const
{
    if (!hasExtension(connection_, &xcb_screensaver_id))
        return std::nullopt;
    auto info = XCB_REPLY(xcb_screensaver_query_info, connection_, root_);
    if (!info)
        return std::nullopt;
    return info->ms_since_user_input;
}

std::optional<xcb_keycode_t> X11Display::keycode(std::uint32_t keysym) const
{
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto mapping
        = XCB_REPLY(xcb_get_keyboard_mapping, connection_, setup->min_keycode, static_cast<std::uint8_t>(count));
    if (!mapping)
        return std::nullopt;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    for (int column = 0; column < perCode; ++column)
        for (int code = 0; code < count; ++code)
            if (keysyms[code * perCode + column] == keysym)
                return static_cast<xcb_keycode_t>(setup->min_keycode + code);
    return std::nullopt;
}

std::optional<bool> X11Display::isDpmsAsleep() const
{
    if (!hasExtension(connection_, &xcb_dpms_id))
        return std::nullopt;
    return dpmsAsleep(connection_);
}

X11Display* X11DisplayLink::get()
{
    if (display_ && !display_->hasFailed())
        return display_.get();
    display_.reset();
    try {
        display_ = std::make_unique<X11Display>(name_);
        error_.clear();
    } catch (const std::exception& error) {
        error_ = error.what();
    }
    return display_.get();
}

} // namespace quorvel

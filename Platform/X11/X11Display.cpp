#include "Platform/X11/X11Display.hpp"

#include "Foundation/Utf8.hpp"

#include <xcb/dpms.h>
#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/screensaver.h>
#include <xcb/shape.h>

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
    "_GTK_FRAME_EXTENTS",
    "WM_CLIENT_LEADER",
    "_NET_WM_WINDOW_OPACITY",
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

// The 32-bit values of a property of the type; empty when it has another.
std::vector<std::uint32_t> cardinalsIn(const xcb_get_property_reply_t* value, xcb_atom_t type)
{
    if (!value || value->format != 32 || value->type != type)
        return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(value));
    return { data, data + xcb_get_property_value_length(value) / 4 };
}

// The bytes of a text property of the type asked for; none when it is missing (a property of
// another type gives an empty text).
std::optional<std::string> textIn(const xcb_get_property_reply_t* value)
{
    if (!value || value->format != 8 || value->type == XCB_ATOM_NONE)
        return std::nullopt;
    return std::string(static_cast<const char*>(xcb_get_property_value(value)),
        static_cast<std::size_t>(xcb_get_property_value_length(value)));
}

// The process of the X resource extension's answer about a window's client.
std::optional<std::int32_t> processIn(const xcb_res_query_client_ids_reply_t* ids)
{
    if (!ids)
        return std::nullopt;
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids); it.rem; xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && xcb_res_client_id_value_value_length(it.data) >= 1)
            return static_cast<std::int32_t>(*xcb_res_client_id_value_value(it.data));
    }
    return std::nullopt;
}

xcb_res_query_client_ids_cookie_t askProcess(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_res_client_id_spec_t query { window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID };
    return xcb_res_query_client_ids(connection, 1, &query);
}

// WM_CLASS: the instance and the class name.
void readClass(const std::optional<std::string>& wmClass, DesktopApps::WindowClass& windowClass)
{
    if (!wmClass)
        return;
    const std::size_t split = wmClass->find('\0');
    if (split == std::string::npos)
        return;
    windowClass.instance = wmClass->substr(0, split);
    std::string className = wmClass->substr(split + 1);
    if (const std::size_t end = className.find('\0'); end != std::string::npos)
        className.resize(end);
    windowClass.className = std::move(className);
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
    xcb_prefetch_extension_data(connection_, &xcb_shape_id);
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
    return cardinalsIn(value.get(), type);
}

std::optional<xcb_window_t> X11Display::activeWindow() const
{
    return windowProperty(root_, atoms_[netActiveWindow]);
}

bool X11Display::isAppWindow(xcb_window_t window) const
{
    const auto types = cardinals(window, atoms_[netWmWindowType], XCB_ATOM_ATOM);
    const bool isNormalOrDialog = types.empty() || types.front() == atoms_[netWmWindowTypeNormal]
        || types.front() == atoms_[netWmWindowTypeDialog];
    const auto states = cardinals(window, atoms_[netWmState], XCB_ATOM_ATOM);
    return isNormalOrDialog && std::ranges::find(states, atoms_[netWmStateSkipTaskbar]) == states.end();
}

std::vector<xcb_window_t> X11Display::stackedClients() const
{
    auto windows = cardinals(root_, atoms_[netClientListStacking], XCB_ATOM_WINDOW);
    if (windows.empty())
        windows = cardinals(root_, atoms_[netClientList], XCB_ATOM_WINDOW);
    return windows;
}

std::optional<X11Display::RootStacking> X11Display::rootChildren(
    xcb_query_tree_cookie_t tree, const std::vector<xcb_window_t>& known) const
{
    struct Asked {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
    };
    std::vector<Asked> asked;
    asked.reserve(known.size());
    for (const xcb_window_t child : known)
        asked.push_back({ xcb_get_window_attributes(connection_, child), xcb_get_geometry(connection_, child) });
    xcb_generic_error_t* error = nullptr;
    const auto children = xcbReply(xcb_query_tree_reply(connection_, tree, &error), error);
    RootStacking stacking;
    stacking.reserve(known.size());
    for (std::size_t index = 0; index < known.size(); ++index) {
        const auto attributes = xcbReply(xcb_get_window_attributes_reply(connection_, asked[index].attributes, &error), error);
        const auto geometry = xcbReply(xcb_get_geometry_reply(connection_, asked[index].geometry, &error), error);
        RootChild child { .id = known[index] };
        if (attributes) {
            child.isViewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            child.bypassesManager = attributes->override_redirect;
            child.isInputOutput = attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        }
        if (geometry) {
            child.depth = geometry->depth;
            child.x = geometry->x;
            child.y = geometry->y;
            child.width = geometry->width;
            child.height = geometry->height;
            child.border = geometry->border_width;
        }
        stacking.push_back(child);
    }
    if (!children)
        return std::nullopt;
    const xcb_window_t* ids = xcb_query_tree_children(children.get());
    if (!std::equal(known.begin(), known.end(), ids, ids + xcb_query_tree_children_length(children.get())))
        return std::nullopt;
    return stacking;
}

std::optional<X11Display::RootStacking> X11Display::rootStacking() const
{
    auto tree = XCB_REPLY(xcb_query_tree, connection_, root_);
    if (!tree)
        return std::nullopt;
    const std::vector<xcb_window_t> children(
        xcb_query_tree_children(tree.get()), xcb_query_tree_children(tree.get()) + xcb_query_tree_children_length(tree.get()));
    // Asked again with the children's facts: a child that went meanwhile gives another tree.
    return rootChildren(xcb_query_tree(connection_, root_), children);
}

bool X11Display::isStacking(const RootStacking& stacking) const
{
    std::vector<xcb_window_t> known;
    known.reserve(stacking.size());
    for (const RootChild& child : stacking)
        known.push_back(child.id);
    return rootChildren(xcb_query_tree(connection_, root_), known) == stacking;
}

std::vector<X11Display::TopLevel> X11Display::stackedTopLevels(const RootStacking& stacking) const
{
    // How many windows a window manager may nest a client in.
    constexpr int maximumDepth = 8;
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
            result.push_back({ client, true, std::nullopt });
    }
    for (const RootChild& child : stacking) {
        if (const auto held = clientsIn.find(child.id); held != clientsIn.end()) {
            for (const xcb_window_t client : held->second)
                result.push_back({ client, true, child });
        } else if (child.bypassesManager && child.isViewable && child.isInputOutput)
            result.push_back({ child.id, false, child });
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
    xcb_generic_error_t* error = nullptr;
    return processIn(xcbReply(xcb_res_query_client_ids_reply(connection_, askProcess(connection_, window), &error), error).get());
}

std::vector<std::optional<X11Display::Description>> X11Display::describeAll(
    const std::vector<xcb_window_t>& windows, const DesktopApps& apps) const
{
    enum Property { frameExtents, shadowExtents, state, type, netName, name, pid, gtkID, wmClass, transient, leader, count };
    struct Question {
        xcb_atom_t property;
        xcb_atom_t type;
        std::uint32_t length; // in 32-bit units
    };
    const Question questions[count] = {
        { atoms_[netFrameExtents], XCB_ATOM_CARDINAL, 4 },
        { atoms_[gtkFrameExtents], XCB_ATOM_CARDINAL, 4 },
        { atoms_[netWmState], XCB_ATOM_ATOM, 64 },
        { atoms_[netWmWindowType], XCB_ATOM_ATOM, 64 },
        { atoms_[netWmName], atoms_[utf8String], 4096 },
        { XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 4096 },
        { atoms_[netWmPid], XCB_ATOM_CARDINAL, 1 },
        { atoms_[gtkApplicationId], atoms_[utf8String], 4096 },
        { XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 4096 },
        { XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1 },
        { atoms_[wmClientLeader], XCB_ATOM_WINDOW, 1 },
    };
    const bool shapes = hasExtension(connection_, &xcb_shape_id);
    const bool resources = hasExtension(connection_, &xcb_res_id);

    // First every window's geometry, attributes, place, properties and whether it is shaped.
    struct Asked {
        xcb_get_geometry_cookie_t geometry;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_translate_coordinates_cookie_t position;
        std::optional<xcb_get_property_cookie_t> properties[count];
        std::optional<xcb_shape_query_extents_cookie_t> shaped;
    };
    std::vector<Asked> asked(windows.size());
    for (std::size_t index = 0; index < windows.size(); ++index) {
        const xcb_window_t window = windows[index];
        Asked& questionsOf = asked[index];
        questionsOf.geometry = xcb_get_geometry(connection_, window);
        questionsOf.attributes = xcb_get_window_attributes(connection_, window);
        questionsOf.position = xcb_translate_coordinates(connection_, window, root_, 0, 0);
        for (int property = 0; property < count; ++property) {
            const Question& question = questions[property];
            if (question.property != XCB_ATOM_NONE && question.type != XCB_ATOM_NONE)
                questionsOf.properties[property]
                    = xcb_get_property(connection_, 0, window, question.property, question.type, 0, question.length);
        }
        if (shapes)
            questionsOf.shaped = xcb_shape_query_extents(connection_, window);
    }

    struct Answered {
        std::optional<Description> description;
        std::optional<std::string> texts[count];
        std::vector<std::uint32_t> values[count];
        std::optional<xcb_res_query_client_ids_cookie_t> process;
        std::optional<xcb_shape_get_rectangles_cookie_t> shape;
    };
    std::vector<Answered> answered(windows.size());
    for (std::size_t index = 0; index < windows.size(); ++index) {
        Asked& questionsOf = asked[index];
        Answered& answers = answered[index];
        xcb_generic_error_t* error = nullptr;
        const auto geometry = xcbReply(xcb_get_geometry_reply(connection_, questionsOf.geometry, &error), error);
        const auto attributes = xcbReply(xcb_get_window_attributes_reply(connection_, questionsOf.attributes, &error), error);
        const auto position = xcbReply(xcb_translate_coordinates_reply(connection_, questionsOf.position, &error), error);
        for (int property = 0; property < count; ++property) {
            if (!questionsOf.properties[property])
                continue;
            const auto value
                = xcbReply(xcb_get_property_reply(connection_, *questionsOf.properties[property], &error), error);
            if (questions[property].type == XCB_ATOM_STRING || questions[property].type == atoms_[utf8String])
                answers.texts[property] = textIn(value.get());
            else
                answers.values[property] = cardinalsIn(value.get(), questions[property].type);
        }
        bool isShaped = false;
        if (questionsOf.shaped) {
            const auto extents = xcbReply(xcb_shape_query_extents_reply(connection_, *questionsOf.shaped, &error), error);
            isShaped = extents && extents->bounding_shaped;
        }
        if (!geometry || !attributes || !position)
            continue; // gone meanwhile

        Description& described = answers.description.emplace();
        DesktopWindow& result = described.window;
        result.id = windows[index];
        result.frame = { double(position->dst_x), double(position->dst_y), double(geometry->width), double(geometry->height) };
        // The window's X border, which the server draws around its area, and the window
        // manager's frame around that.
        const double border = geometry->border_width;
        double left = border, right = border, top = border, bottom = border;
        if (const auto& extents = answers.values[frameExtents]; extents.size() == 4) {
            left += extents[0];
            right += extents[1];
            top += extents[2];
            bottom += extents[3];
        }
        result.outerFrame = { result.frame.x - left, result.frame.y - top, result.frame.width + left + right,
            result.frame.height + top + bottom };
        if (const auto& extents = answers.values[shadowExtents]; extents.size() == 4)
            described.shadowMargin = { double(extents[0]), double(extents[1]), double(extents[2]), double(extents[3]) };
        described.depth = geometry->depth;
        const auto& states = answers.values[state];
        const auto hasState = [&](Atom atom) { return std::ranges::find(states, atoms_[atom]) != states.end(); };
        result.isShown = attributes->map_state == XCB_MAP_STATE_VIEWABLE && !hasState(netWmStateHidden);
        const auto& types = answers.values[type];
        const bool isNormal = types.empty() || types.front() == atoms_[netWmWindowTypeNormal];
        const bool isDialog = !types.empty() && types.front() == atoms_[netWmWindowTypeDialog];
        result.isNormalLayer = (isNormal || isDialog) && !hasState(netWmStateAbove);
        result.isInDock = isNormal && !hasState(netWmStateSkipTaskbar);
        if (const auto& title = answers.texts[netName]; title && !title->empty())
            result.title = validUtf8(*title);
        else if (const auto& plain = answers.texts[name]; plain && !plain->empty())
            result.title = latin1ToUtf8(*plain);
        if (const auto& process = answers.values[pid]; !process.empty() && process.front() > 0)
            result.pid = static_cast<std::int32_t>(process.front());
        if (!answers.values[transient].empty() && answers.values[transient].front() != XCB_WINDOW_NONE)
            described.transientFor = answers.values[transient].front();
        if (!answers.values[leader].empty() && answers.values[leader].front() != XCB_WINDOW_NONE)
            described.leader = answers.values[leader].front();

        // Then what only some windows need: the process of one that does not tell it, the region
        // of a shaped one.
        if (result.pid == 0 && resources)
            answers.process = askProcess(connection_, result.id);
        if (isShaped)
            answers.shape = xcb_shape_get_rectangles(connection_, result.id, XCB_SHAPE_SK_BOUNDING);
    }

    std::vector<std::optional<Description>> results;
    results.reserve(windows.size());
    for (Answered& answers : answered) {
        xcb_generic_error_t* error = nullptr;
        if (answers.process) {
            const auto ids = xcbReply(xcb_res_query_client_ids_reply(connection_, *answers.process, &error), error);
            if (const auto pid = processIn(ids.get()))
                answers.description->window.pid = *pid;
        }
        if (answers.shape) {
            const auto region = xcbReply(xcb_shape_get_rectangles_reply(connection_, *answers.shape, &error), error);
            if (region) {
                const Rect& origin = answers.description->window.frame;
                auto& shape = answers.description->shape.emplace();
                const xcb_rectangle_t* parts = xcb_shape_get_rectangles_rectangles(region.get());
                for (int part = 0; part < xcb_shape_get_rectangles_rectangles_length(region.get()); ++part)
                    shape.push_back({ origin.x + parts[part].x, origin.y + parts[part].y, double(parts[part].width),
                        double(parts[part].height) });
            }
        }
        if (answers.description) {
            // Last what the server is not asked: the sandbox of the process, the desktop entries.
            DesktopWindow& result = answers.description->window;
            DesktopApps::WindowClass windowClass;
            if (result.pid != 0)
                windowClass.flatpakID = flatpakID(result.pid);
            windowClass.gtkApplicationID = answers.texts[gtkID];
            readClass(answers.texts[wmClass], windowClass);
            result.appID = apps.appID(windowClass);
            const DesktopApps::Entry* entry = result.appID ? apps.entry(*result.appID) : nullptr;
            result.isInDock = result.isInDock && !(entry && entry->noDisplay);
        }
        results.push_back(std::move(answers.description));
    }
    return results;
}

std::optional<DesktopWindow> X11Display::describe(xcb_window_t window, const DesktopApps& apps) const
{
    auto described = describeAll({ window }, apps);
    if (!described.front())
        return std::nullopt;
    return std::move(described.front()->window);
}

std::vector<bool> X11Display::translucent(const std::vector<xcb_window_t>& windows) const
{
    std::vector<bool> result(windows.size(), false);
    if (atoms_[netWmWindowOpacity] == XCB_ATOM_NONE)
        return result;
    std::vector<xcb_get_property_cookie_t> asked;
    asked.reserve(windows.size());
    for (const xcb_window_t window : windows)
        asked.push_back(xcb_get_property(connection_, 0, window, atoms_[netWmWindowOpacity], XCB_ATOM_CARDINAL, 0, 1));
    constexpr std::uint32_t opaque = 0xFFFFFFFF;
    for (std::size_t index = 0; index < windows.size(); ++index) {
        xcb_generic_error_t* error = nullptr;
        const auto value = xcbReply(xcb_get_property_reply(connection_, asked[index], &error), error);
        const auto opacity = cardinalsIn(value.get(), XCB_ATOM_CARDINAL);
        result[index] = !opacity.empty() && opacity.front() < opaque;
    }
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

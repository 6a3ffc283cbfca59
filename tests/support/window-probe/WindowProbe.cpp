// An X11 program of the tests' own that shows flat-coloured windows on $DISPLAY, one per line
// it reads, until its input ends:
//
//     quorvel-window-probe <class>
//
//     window <x> <y> <width> <height> <rrggbb> [option]...
//         a window the window manager manages, of the WM_CLASS class <class> (instance in lower
//         case) and the title <class>; prints "window <id>" once it is mapped
//     popup <x> <y> <width> <height> <rrggbb> [option]...
//         a window that bypasses the window manager (override-redirect), as menus and tooltips
//         are, without WM_CLASS unless given one; prints "popup <id>" once mapped
//
//     options: transient=<id> (WM_TRANSIENT_FOR), leader=<id> (WM_CLIENT_LEADER), class=<name>
//     (WM_CLASS), noclass (no WM_CLASS), connection=new (made over a connection of its own),
//     argb (a visual with alpha, the colour opaque), hole=<x>,<y>,<width>,<height> (a shaped
//     window without that rectangle of its area), shadow=<left>,<right>,<top>,<bottom>
//     (_GTK_FRAME_EXTENTS, as a window that draws its own decorations and shadow tells),
//     border=<width>,<rrggbb> (an X border of that width and colour around the area, which then
//     starts <width> pixels further right and down), opacity=<hex> (_NET_WM_WINDOW_OPACITY on the
//     window), frameopacity=<hex> (the same on the window manager's frame once it is mapped, as
//     transset sets it)
//
// Ids are decimal. A request that fails prints "error <what>".

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Connection {
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
};

Connection connect()
{
    Connection result;
    result.connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(result.connection)) {
        std::cerr << "quorvel-window-probe: the display cannot be opened\n";
        std::exit(1);
    }
    result.screen = xcb_setup_roots_iterator(xcb_get_setup(result.connection)).data;
    return result;
}

xcb_atom_t atom(xcb_connection_t* connection, const std::string& name)
{
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
    std::free(reply);
    return value;
}

void setWindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, std::uint32_t value)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_WINDOW, 32, 1, &value);
}

void setText(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, const std::string& text)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_STRING, 8,
        static_cast<std::uint32_t>(text.size()), text.data());
}

void setClass(xcb_connection_t* connection, xcb_window_t window, const std::string& className)
{
    std::string instance = className;
    for (char& c : instance)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    setText(connection, window, XCB_ATOM_WM_CLASS, instance + '\0' + className + '\0');
}

void setOpacity(xcb_connection_t* connection, xcb_window_t window, const std::string& hex)
{
    const auto opacity = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL, 32, 1, &opacity);
}

// The child of the root that holds the window: the window manager's frame, or the window itself.
xcb_window_t topLevelOf(xcb_connection_t* connection, xcb_window_t window)
{
    for (;;) {
        auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (!tree)
            return window;
        const xcb_window_t parent = tree->parent, root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            return window;
        window = parent;
    }
}

// Maps the window and waits until the server has.
void mapAndWait(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_map_window(connection, window);
    xcb_flush(connection);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY
            && reinterpret_cast<xcb_map_notify_event_t*>(event)->window == window;
        std::free(event);
        if (mapped)
            return;
    }
}

// The numbers of an option's value: "1,2,3,4".
std::vector<int> numbers(const std::string& text)
{
    std::vector<int> values;
    std::istringstream parts(text);
    for (std::string part; std::getline(parts, part, ',');)
        values.push_back(std::stoi(part));
    return values;
}

// A 32-bit TrueColor visual of the screen (with alpha), or 0.
xcb_visualid_t alphaVisual(const xcb_screen_t* screen)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        if (depths.data->depth != 32)
            continue;
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                return visuals.data->visual_id;
    }
    return 0;
}

using Options = std::vector<std::pair<std::string, std::string>>;

bool has(const Options& options, const std::string& name)
{
    for (const auto& option : options)
        if (option.first == name)
            return true;
    return false;
}

xcb_window_t createWindow(const Connection& on, const std::vector<int>& geometry, std::uint32_t color, bool overrideRedirect,
    const Options& options)
{
    const xcb_window_t window = xcb_generate_id(on.connection);
    std::uint8_t depth = XCB_COPY_FROM_PARENT;
    xcb_visualid_t visual = on.screen->root_visual;
    std::uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
    std::vector<std::uint32_t> values { color, overrideRedirect ? 1U : 0U, XCB_EVENT_MASK_STRUCTURE_NOTIFY };
    if (has(options, "argb")) {
        // Another depth than the root's needs a border pixel and a colour map of its own.
        depth = 32;
        visual = alphaVisual(on.screen);
        const xcb_colormap_t colormap = xcb_generate_id(on.connection);
        xcb_create_colormap(on.connection, XCB_COLORMAP_ALLOC_NONE, colormap, on.screen->root, visual);
        mask |= XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP;
        values = { 0xFF000000U | color, 0, overrideRedirect ? 1U : 0U, XCB_EVENT_MASK_STRUCTURE_NOTIFY, colormap };
    }
    std::uint16_t borderWidth = 0;
    for (const auto& [name, value] : options) {
        if (name != "border")
            continue;
        const auto comma = value.find(',');
        borderWidth = static_cast<std::uint16_t>(std::stoi(value.substr(0, comma)));
        // The border pixel goes between the background and override-redirect values.
        const auto borderPixel = static_cast<std::uint32_t>(std::stoul(value.substr(comma + 1), nullptr, 16));
        if (mask & XCB_CW_BORDER_PIXEL)
            values[1] = 0xFF000000U | borderPixel;
        else
            values.insert(values.begin() + 1, borderPixel);
        mask |= XCB_CW_BORDER_PIXEL;
    }
    xcb_create_window(on.connection, depth, window, on.screen->root, static_cast<std::int16_t>(geometry[0]),
        static_cast<std::int16_t>(geometry[1]), static_cast<std::uint16_t>(geometry[2]),
        static_cast<std::uint16_t>(geometry[3]), borderWidth, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual, mask, values.data());
    return window;
}

// Applies the options that tell about the window (all but argb and connection).
void describeWindow(const Connection& on, xcb_window_t window, const std::vector<int>& geometry, const Options& options)
{
    for (const auto& [name, value] : options) {
        if (name == "transient") {
            setWindowProperty(on.connection, window, XCB_ATOM_WM_TRANSIENT_FOR, static_cast<std::uint32_t>(std::stoul(value)));
        } else if (name == "leader") {
            setWindowProperty(
                on.connection, window, atom(on.connection, "WM_CLIENT_LEADER"), static_cast<std::uint32_t>(std::stoul(value)));
        } else if (name == "class") {
            setClass(on.connection, window, value);
        } else if (name == "shadow") {
            std::vector<std::uint32_t> extents;
            for (const int width : numbers(value))
                extents.push_back(static_cast<std::uint32_t>(width));
            xcb_change_property(on.connection, XCB_PROP_MODE_REPLACE, window, atom(on.connection, "_GTK_FRAME_EXTENTS"),
                XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(extents.size()), extents.data());
        } else if (name == "opacity") {
            setOpacity(on.connection, window, value);
        } else if (name == "hole") {
            const std::vector<int> hole = numbers(value);
            const int width = geometry[2], height = geometry[3];
            const auto part = [](int x, int y, int w, int h) {
                return xcb_rectangle_t { static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                    static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h) };
            };
            const xcb_rectangle_t around[] = {
                part(0, 0, width, hole[1]),
                part(0, hole[1], hole[0], hole[3]),
                part(hole[0] + hole[2], hole[1], width - hole[0] - hole[2], hole[3]),
                part(0, hole[1] + hole[3], width, height - hole[1] - hole[3]),
            };
            xcb_shape_rectangles(on.connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, window, 0,
                0, 4, around);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: quorvel-window-probe <class>\n";
        return 2;
    }
    const std::string className = argv[1];
    const Connection main = connect();
    std::deque<Connection> more;

    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string kind, colorText;
        std::vector<int> geometry(4);
        words >> kind >> geometry[0] >> geometry[1] >> geometry[2] >> geometry[3] >> colorText;
        if (!words || (kind != "window" && kind != "popup")) {
            std::cout << "error unreadable request: " << line << std::endl;
            continue;
        }
        const auto color = static_cast<std::uint32_t>(std::stoul(colorText, nullptr, 16));
        Options options;
        for (std::string option; words >> option;) {
            const auto equals = option.find('=');
            options.emplace_back(option.substr(0, equals), equals == std::string::npos ? "" : option.substr(equals + 1));
        }
        const Connection* on = &main;
        if (has(options, "connection")) {
            more.push_back(connect());
            on = &more.back();
        }
        const bool managed = kind == "window";
        const xcb_window_t window = createWindow(*on, geometry, color, !managed, options);
        if (managed) {
            if (!has(options, "noclass"))
                setClass(on->connection, window, className);
            setText(on->connection, window, XCB_ATOM_WM_NAME, className);
            // The position and size are the user's: the window manager keeps them.
            std::uint32_t hints[18] = {};
            hints[0] = 1 | 2; // USPosition, USSize
            for (int index = 0; index < 4; ++index)
                hints[1 + index] = static_cast<std::uint32_t>(geometry[static_cast<std::size_t>(index)]);
            xcb_change_property(on->connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        }
        describeWindow(*on, window, geometry, options);
        mapAndWait(on->connection, window);
        for (const auto& [name, value] : options)
            if (name == "frameopacity")
                setOpacity(on->connection, topLevelOf(on->connection, window), value);
        std::free(xcb_get_input_focus_reply(on->connection, xcb_get_input_focus(on->connection), nullptr));
        std::cout << kind << " " << window << std::endl;
    }
    for (const Connection& connection : more)
        xcb_disconnect(connection.connection);
    xcb_disconnect(main.connection);
    return 0;
}

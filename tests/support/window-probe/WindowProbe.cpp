// An X11 program of the tests' own that shows flat-coloured windows on $DISPLAY, one per line
// it reads, until its input ends:
//
//     quorvel-window-probe <class>
//
//     window <x> <y> <width> <height> <rrggbb>
//         a window the window manager manages, of the WM_CLASS class <class> (instance in lower
//         case) and the title <class>; prints "window <id>" once it is mapped
//     popup <x> <y> <width> <height> <rrggbb> [transient=<id>] [leader=<id>] [class=<name>] [connection=new]
//         a window that bypasses the window manager (override-redirect), as menus and tooltips
//         are: without WM_CLASS unless given one, transient for or led by another window when
//         asked, made over a connection of its own when asked; prints "popup <id>" once mapped
//
// Ids are decimal. A request that fails prints "error <what>".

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

xcb_window_t createWindow(const Connection& on, const std::vector<int>& geometry, std::uint32_t color, bool overrideRedirect)
{
    const xcb_window_t window = xcb_generate_id(on.connection);
    const std::uint32_t values[] = { color, overrideRedirect ? 1U : 0U, XCB_EVENT_MASK_STRUCTURE_NOTIFY };
    xcb_create_window(on.connection, XCB_COPY_FROM_PARENT, window, on.screen->root, static_cast<std::int16_t>(geometry[0]),
        static_cast<std::int16_t>(geometry[1]), static_cast<std::uint16_t>(geometry[2]),
        static_cast<std::uint16_t>(geometry[3]), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, on.screen->root_visual,
        XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    return window;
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
        if (kind == "window") {
            const xcb_window_t window = createWindow(main, geometry, color, false);
            setClass(main.connection, window, className);
            setText(main.connection, window, XCB_ATOM_WM_NAME, className);
            // The position and size are the user's: the window manager keeps them.
            std::uint32_t hints[18] = {};
            hints[0] = 1 | 2; // USPosition, USSize
            for (int index = 0; index < 4; ++index)
                hints[1 + index] = static_cast<std::uint32_t>(geometry[static_cast<std::size_t>(index)]);
            xcb_change_property(main.connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
            mapAndWait(main.connection, window);
            std::cout << "window " << window << std::endl;
            continue;
        }
        const Connection* on = &main;
        std::vector<std::pair<std::string, std::string>> options;
        for (std::string option; words >> option;) {
            const auto equals = option.find('=');
            options.emplace_back(option.substr(0, equals), equals == std::string::npos ? "" : option.substr(equals + 1));
            if (options.back().first == "connection") {
                more.push_back(connect());
                on = &more.back();
            }
        }
        const xcb_window_t window = createWindow(*on, geometry, color, true);
        for (const auto& [name, value] : options) {
            if (name == "transient")
                setWindowProperty(on->connection, window, XCB_ATOM_WM_TRANSIENT_FOR, static_cast<std::uint32_t>(std::stoul(value)));
            else if (name == "leader")
                setWindowProperty(on->connection, window, atom(on->connection, "WM_CLIENT_LEADER"),
                    static_cast<std::uint32_t>(std::stoul(value)));
            else if (name == "class")
                setClass(on->connection, window, value);
        }
        mapAndWait(on->connection, window);
        std::cout << "popup " << window << std::endl;
    }
    for (const Connection& connection : more)
        xcb_disconnect(connection.connection);
    xcb_disconnect(main.connection);
    return 0;
}

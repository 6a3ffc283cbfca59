#!/usr/bin/python3
"""A StatusNotifierWatcher for tests, and the tray host's eyes.

Owns org.kde.StatusNotifierWatcher on the session bus named by DBUS_SESSION_BUS_ADDRESS, with a
host registered, and prints "ready" once it does. Each line "read" on standard input prints one
line of JSON about the item registered last: its status, tooltip, the largest icon picture
(width, height and the ARGB32 pixels as hex), and its menu as com.canonical.dbusmenu lays it out
after AboutToShow of the root (labels, enabled and visible flags, types, children). Each line
"open ID" asks the menu to trigger the item with that id, as a click does, and answers once the
item's action has returned; "press ID" does the same but answers at once, without waiting for
the action. Each line "click X Y" clicks the item at that point of the screen as a host does: a host
opens the menu of an item that says it is a menu (ItemIsMenu), and asks any other item to
Activate; it answers which it did.
"""

import json
import sys

from gi.repository import Gio, GLib

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""

items = []


def on_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "RegisterStatusNotifierItem":
        (name,) = parameters.unpack()
        item = (sender, name) if name.startswith("/") else (name, "/StatusNotifierItem")
        items.append(item)
        connection.emit_signal(None, path, interface, "StatusNotifierItemRegistered",
                               GLib.Variant("(s)", (item[0] + item[1],)))
    invocation.return_value(None)


def on_property(connection, sender, path, interface, name):
    if name == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", [service + item_path for service, item_path in items])
    if name == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", True)
    return GLib.Variant("i", 0)


def call(connection, service, path, interface, method, parameters, reply):
    return connection.call_sync(service, path, interface, method, parameters, GLib.VariantType(reply),
                                Gio.DBusCallFlags.NONE, 10000, None).unpack()


def layout_node(node):
    item_id, properties, children = node
    shown = {key: value for key, value in properties.items() if key != "icon-data"}
    shown["has-icon"] = "icon-data" in properties or "icon-name" in properties
    return {"id": item_id, "properties": shown, "children": [layout_node(child) for child in children]}


def read_item(connection):
    if not items:
        return {"registered": False}
    service, path = items[-1]
    properties = call(connection, service, path, "org.freedesktop.DBus.Properties", "GetAll",
                      GLib.Variant("(s)", ("org.kde.StatusNotifierItem",)), "(a{sv})")[0]
    pixmaps = properties.get("IconPixmap", [])
    icon = None
    if pixmaps:
        width, height, data = max(pixmaps, key=lambda pixmap: pixmap[0] * pixmap[1])
        icon = {"width": width, "height": height, "argb": bytes(data).hex()}
    tooltip = properties.get("ToolTip", ("", [], "", ""))
    menu_path = properties.get("Menu", "/MenuBar")
    call(connection, service, menu_path, "com.canonical.dbusmenu", "AboutToShow", GLib.Variant("(i)", (0,)), "(b)")
    _, layout = call(connection, service, menu_path, "com.canonical.dbusmenu", "GetLayout",
                     GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
    return {
        "registered": True,
        "status": properties.get("Status", ""),
        "title": properties.get("Title", ""),
        "tooltip": {"title": tooltip[2], "text": tooltip[3]},
        "icon": icon,
        "menu": layout_node(layout),
    }


def open_item(connection, item_id, waits=True):
    service, path = items[-1]
    properties = call(connection, service, path, "org.freedesktop.DBus.Properties", "GetAll",
                      GLib.Variant("(s)", ("org.kde.StatusNotifierItem",)), "(a{sv})")[0]
    menu_path = properties.get("Menu", "/MenuBar")
    event = GLib.Variant("(isvu)", (item_id, "clicked", GLib.Variant("s", ""), 0))
    if not waits:
        connection.call(service, menu_path, "com.canonical.dbusmenu", "Event", event, None,
                        Gio.DBusCallFlags.NONE, -1, None, None, None)
        return {"pressed": item_id}
    call(connection, service, menu_path, "com.canonical.dbusmenu", "Event", event, "()")
    return {"opened": item_id}


def click_item(connection, x, y):
    service, path = items[-1]
    properties = call(connection, service, path, "org.freedesktop.DBus.Properties", "GetAll",
                      GLib.Variant("(s)", ("org.kde.StatusNotifierItem",)), "(a{sv})")[0]
    if properties.get("ItemIsMenu", False):
        return {"clicked": "menu"}
    call(connection, service, path, "org.kde.StatusNotifierItem", "Activate", GLib.Variant("(ii)", (x, y)), "()")
    return {"clicked": "activate"}


def main():
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    node = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML)
    connection.register_object("/StatusNotifierWatcher", node.interfaces[0], on_call, on_property, None)
    loop = GLib.MainLoop()

    def on_name(*_):
        print("ready", flush=True)

    Gio.bus_own_name_on_connection(connection, "org.kde.StatusNotifierWatcher", Gio.BusNameOwnerFlags.NONE,
                                   on_name, lambda *_: loop.quit())

    def on_input(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        words = line.split()
        try:
            if words[:1] == ["read"]:
                answer = read_item(connection)
            elif words[:1] == ["open"]:
                answer = open_item(connection, int(words[1]))
            elif words[:1] == ["press"]:
                answer = open_item(connection, int(words[1]), waits=False)
            elif words[:1] == ["click"]:
                answer = click_item(connection, int(words[1]), int(words[2]))
            else:
                answer = {"error": "unknown command"}
        except GLib.Error as error:
            answer = {"error": error.message}
        print(json.dumps(answer), flush=True)
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
    loop.run()


if __name__ == "__main__":
    main()

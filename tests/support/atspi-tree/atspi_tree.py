#!/usr/bin/python3
"""An application on the accessibility bus whose tree has a chosen shape, for tests of readers.

The shape comes as JSON in the first argument:
  {"windows": [{"frame": [x, y, w, h] | null, "active": bool, "tree": NODE}, ...],
   "hiddenUntilAsked": bool (the windows' children are left out, as null references, until the
   application's attributes are asked for, as Chromium does)}
  NODE: {"role": "panel" | "document-web" | ..., "url": text | null (its DocURL), "uri": text (its
         URI, with an empty DocURL, as Chromium names it), "showing": bool,
         "children": [NODE, ...], "leaves": n (n more childless panels), "chain": n (n nested panels
         around the children)}
It registers with the accessibility registry, prints "ready" and serves until killed.
"""

import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

ROLES = {"application": 75, "frame": 23, "panel": 39, "document-web": 95}
STATE_ACTIVE = 1
STATE_SHOWING = 25
STATE_VISIBLE = 30
ACCESSIBLE = "org.a11y.atspi.Accessible"
COMPONENT = "org.a11y.atspi.Component"
DOCUMENT = "org.a11y.atspi.Document"
APPLICATION = "org.a11y.atspi.Application"
PROPERTIES = "org.freedesktop.DBus.Properties"
ROOT = "/org/a11y/atspi/accessible/root"


NULL = "/org/a11y/atspi/null"


class Node(dbus.service.Object):
    def __init__(self, bus, tree, path, role, parent, frame=None, url=None, uri=None, states=()):
        super().__init__(bus, path)
        self.tree = tree
        self.path = path
        self.role = role
        self.parent = parent
        self.children = []
        self.frame = frame
        self.url = url
        self.uri = uri
        self.states = set(states)

    def ref(self):
        return (self.connection.get_unique_name(), dbus.ObjectPath(self.path))

    def child_ref(self, child):
        if self.tree.hidden and self.parent is not None:
            return (self.connection.get_unique_name(), dbus.ObjectPath(NULL))
        return child.ref()

    def interfaces(self):
        names = [ACCESSIBLE]
        if self.frame is not None:
            names.append(COMPONENT)
        if self.role == ROLES["document-web"]:
            names.append(DOCUMENT)
        if self.role == ROLES["application"]:
            names.append(APPLICATION)
        return names

    def properties(self, interface):
        if interface == ACCESSIBLE:
            parent = self.parent.ref() if self.parent else ("", dbus.ObjectPath(NULL))
            return {"Name": "", "Description": "", "Locale": "", "AccessibleId": "",
                    "Parent": dbus.Struct(parent, signature="so"),
                    "ChildCount": dbus.Int32(len(self.children))}
        if interface == APPLICATION:
            return {"ToolkitName": "atspi-tree", "Version": "1", "AtspiVersion": "2.1", "Id": dbus.Int32(1)}
        return {}

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        values = self.properties(interface)
        if name not in values:
            raise dbus.exceptions.DBusException("no property " + name,
                                                name="org.freedesktop.DBus.Error.UnknownProperty")
        return values[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties(interface)

    @dbus.service.method(PROPERTIES, in_signature="ssv", out_signature="")
    def Set(self, interface, name, value):
        pass

    @dbus.service.method(ACCESSIBLE, in_signature="i", out_signature="(so)")
    def GetChildAtIndex(self, index):
        return self.child_ref(self.children[index])

    @dbus.service.method(ACCESSIBLE, in_signature="", out_signature="a(so)")
    def GetChildren(self):
        return [self.child_ref(child) for child in self.children]

    @dbus.service.method(ACCESSIBLE, in_signature="", out_signature="i")
    def GetIndexInParent(self):
        return self.parent.children.index(self) if self.parent else -1

    @dbus.service.method(ACCESSIBLE, in_signature="", out_signature="a(ua(so))")
    def GetRelationSet(self):
        return dbus.Array([], signature="(ua(so))")

    @dbus.service.method(ACCESSIBLE, in_signature="", out_signature="u")
    def GetRole(self):
        return self.role

    @dbus.service.method(ACCESSIBLE, in_signature="", out_signature="s")
    def GetRoleName(self):
        return "role"

    @dbus.service.method(ACCESSIBLE, in_signature="", out_signature="s")
    def GetLocalizedRoleName(self):
        return "role"

    @dbus.service.method(ACCESSIBLE, in_signature="", out_signature="au")
    def GetState(self):
        words = [0, 0]
        for state in self.states:
            words[state // 32] |= 1 << (state % 32)
        return dbus.Array([dbus.UInt32(word) for word in words], signature="u")

    @dbus.service.method(ACCESSIBLE, in_signature="", out_signature="a{ss}")
    def GetAttributes(self):
        if self.parent is None:
            self.tree.hidden = False
        return dbus.Dictionary({}, signature="ss")

    @dbus.service.method(ACCESSIBLE, in_signature="", out_signature="(so)")
    def GetApplication(self):
        node = self
        while node.parent:
            node = node.parent
        return node.ref()

    @dbus.service.method(ACCESSIBLE, in_signature="", out_signature="as")
    def GetInterfaces(self):
        return self.interfaces()

    @dbus.service.method(COMPONENT, in_signature="u", out_signature="(iiii)")
    def GetExtents(self, coordinate_type):
        return dbus.Struct([dbus.Int32(value) for value in self.frame], signature="iiii")

    @dbus.service.method(DOCUMENT, in_signature="s", out_signature="s")
    def GetAttributeValue(self, name):
        if name == "DocURL" and self.url is not None:
            return self.url
        if name == "DocURL" and self.uri is not None:
            return ""
        if name == "URI" and self.uri is not None:
            return self.uri
        raise dbus.exceptions.DBusException("no attribute " + name, name="org.a11y.atspi.Error.NoValue")

    @dbus.service.method(DOCUMENT, in_signature="", out_signature="s")
    def GetLocale(self):
        return ""


class Cache(dbus.service.Object):
    """Readers ask for the whole tree at once; they get nothing and ask each element instead."""

    @dbus.service.method("org.a11y.atspi.Cache", in_signature="", out_signature="a((so)(so)(so)iiassusau)")
    def GetItems(self):
        return dbus.Array([], signature="((so)(so)(so)iiassusau)")


class Tree:
    def __init__(self, bus, shape):
        self.bus = bus
        self.count = 0
        self.hidden = shape.get("hiddenUntilAsked", False)
        self.root = Node(bus, self, ROOT, ROLES["application"], None)
        for window in shape.get("windows", []):
            frame = window.get("frame")
            states = {STATE_SHOWING, STATE_VISIBLE} | ({STATE_ACTIVE} if window.get("active") else set())
            node = self.node(ROLES["frame"], self.root, frame=frame, states=states)
            self.fill(node, window.get("tree", {}))

    def node(self, role, parent, **arguments):
        self.count += 1
        node = Node(self.bus, self, "/org/a11y/atspi/accessible/%d" % self.count, role, parent, **arguments)
        parent.children.append(node)
        return node

    def fill(self, parent, shape):
        for _ in range(shape.get("chain", 0)):
            parent = self.node(ROLES["panel"], parent, states={STATE_SHOWING})
        for _ in range(shape.get("leaves", 0)):
            self.node(ROLES["panel"], parent, states={STATE_SHOWING})
        for child in shape.get("children", []):
            states = {STATE_SHOWING} if child.get("showing", True) else set()
            node = self.node(ROLES[child.get("role", "panel")], parent, url=child.get("url"),
                             uri=child.get("uri"), frame=child.get("frame"), states=states)
            self.fill(node, child)


def main():
    DBusGMainLoop(set_as_default=True)
    shape = json.loads(sys.argv[1])
    address = dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
        dbus_interface="org.a11y.Bus")
    bus = dbus.bus.BusConnection(address)
    tree = Tree(bus, shape)
    cache = Cache(bus, "/org/a11y/atspi/cache")
    registry = bus.get_object("org.a11y.atspi.Registry", ROOT)
    registry.Embed(tree.root.ref(), dbus_interface="org.a11y.atspi.Socket", signature="(so)")
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# Listens on the accessibility bus as a screen reader does: it says it reads the screen, asks for
# the "showing" changes, and prints each alert that turns showing as "<role>|<its texts>", one line
# each. "ready" once it listens and an application has joined the bus.
# With "lists": then reads every list of the application's windows as a screen reader lets a
# person browse it, one line each, "list|<its name>|<row>|<row>..." (the rows are those of the
# list's own list child), and "done".
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402


def texts(accessible):
    out = []
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is None:
            continue
        if child.get_role() == Atspi.Role.LABEL:
            out.append(child.get_name())
        out += texts(child)
    return out


def on_showing(event):
    if not event.detail1:
        return
    try:
        source = event.source
        if source.get_role() != Atspi.Role.ALERT:
            return
        print("%s|%s" % (source.get_role_name(), " ".join(texts(source))), flush=True)
    except GLib.Error as e:
        print("error|%s" % e.message, flush=True)


Atspi.init()
Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync(
    "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
    GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))),
    None, Gio.DBusCallFlags.NONE, -1, None)
listener = Atspi.EventListener.new(on_showing)
listener.register("object:state-changed:showing")
# As screen readers do; it also keeps the names the client library caches up to date.
names = Atspi.EventListener.new(lambda event: None)
names.register("object:property-change:accessible-name")


def children(accessible):
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is not None:
            yield child


def print_lists(accessible):
    if accessible.get_role() == Atspi.Role.COMBO_BOX:
        rows = [row.get_name() for child in children(accessible)
                if child.get_role() in (Atspi.Role.LIST, Atspi.Role.LIST_BOX, Atspi.Role.MENU)
                for row in children(child)]
        print("|".join(["list", accessible.get_name()] + rows), flush=True)
        return
    for child in children(accessible):
        print_lists(child)


def wait_for_an_application(tries):
    if Atspi.get_desktop(0).get_child_count() > 0:
        print("ready", flush=True)
        if "lists" in sys.argv[1:]:
            for application in children(Atspi.get_desktop(0)):
                print_lists(application)
            print("done", flush=True)
        return False
    if tries == 0:
        print("no application on the bus", flush=True)
        return False
    GLib.timeout_add(100, wait_for_an_application, tries - 1)
    return False


wait_for_an_application(600)  # a minute: a bound no machine reaches
Atspi.event_main()

#!/usr/bin/python3
# Listens on the AT-SPI bus as a screen reader does while a user types: it tells the desktop a
# screen reader runs and registers for text changes, caret moves, selection changes and the
# focus, so that programs send those events. What it reads of an event (the inserted or removed
# text, the caret's offset) comes with the event; beyond what libatspi asks a program once, at
# its first event (its bus address and its tree of accessibles), it asks nothing. Prints
# "listening" once registered; on SIGTERM or SIGINT prints to stderr how many events it heard.
#   scripts/screen-reader.py
import signal
import sys
from collections import Counter

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib

EVENTS = (
    "object:text-changed",
    "object:text-caret-moved",
    "object:text-selection-changed",
    "object:state-changed:focused",
    "focus:",
)

heard = Counter()


def hear(event):
    kind = event.type.removeprefix("object:").split(":")[0]
    heard[kind] += 1
    # A text change brings its text, which is what would be spoken.
    if kind == "text-changed" and isinstance(event.any_data, str):
        heard["characters changed"] += len(event.any_data)


def tell_desktop_a_screen_reader_runs():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for name in ("IsEnabled", "ScreenReaderEnabled"):
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", name, GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, -1, None)


def stop():
    Atspi.event_quit()
    return GLib.SOURCE_REMOVE


def main():
    Atspi.init()
    tell_desktop_a_screen_reader_runs()
    listener = Atspi.EventListener.new(hear)
    for event in EVENTS:
        listener.register(event)
    for number in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, number, stop)
    print("listening", flush=True)
    Atspi.event_main()
    summary = ", ".join(f"{count} {kind}" for kind, count in sorted(heard.items()))
    print(f"screen reader heard: {summary or 'nothing'}", file=sys.stderr)


if __name__ == "__main__":
    main()

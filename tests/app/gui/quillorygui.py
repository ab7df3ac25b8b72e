"""Drives the real Quillory window on an X server as a person would: finds controls
through the accessibility tree (AT-SPI), moves the mouse and types with XTEST
(xdotool), and takes pictures of the screen.

Each test script runs under xvfb-run and dbus-run-session, with its own HOME, XDG
folders and current directory, so it never touches a real configuration."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from PIL import ImageGrab


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--shots", required=True)
    return parser.parse_args()


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, condition, timeout=20.0):
    """The first true value of condition(), polled until timeout; fails with `what`."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except Failure:
            raise
        except Exception:  # a node that vanished while being read: try again
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


class Session:
    """A fresh set of user folders and the program started in them."""

    def __init__(self, args):
        self.args = args
        self.root = tempfile.mkdtemp(prefix="quillory-gui-")
        self.env = dict(os.environ)
        for sub, var in (("home", "HOME"), ("data", "XDG_DATA_HOME"),
                         ("config", "XDG_CONFIG_HOME"), ("cache", "XDG_CACHE_HOME"),
                         ("runtime", "XDG_RUNTIME_DIR")):
            path = os.path.join(self.root, sub)
            os.makedirs(path, mode=0o700)
            self.env[var] = path
        self.cwd = os.path.join(self.root, "cwd")
        os.makedirs(self.cwd)
        self.env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                        QT_ACCESSIBILITY="1")
        self.process = None
        os.makedirs(args.shots, exist_ok=True)

    def folder(self, name):
        path = os.path.join(self.root, name)
        os.makedirs(path, exist_ok=True)
        return path

    def start(self):
        # The X server may still be starting when the script begins.
        wait_for("the X server", lambda: subprocess.run(
            ["xdotool", "getdisplaygeometry"], capture_output=True).returncode == 0, 30)
        for attempt in range(3):
            self.process = subprocess.Popen([self.args.program], cwd=self.cwd, env=self.env)
            try:
                return self.app()
            except Failure:
                # A program that could not reach a display that was still settling is
                # started again; one that runs but never shows up is a real failure.
                if self.process.poll() is None or attempt == 2:
                    raise
        raise Failure("the program did not start")

    def app(self):
        pid = self.process.pid

        def find():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == pid:
                    return app
            return None
        return wait_for("the program on the accessibility bus",
                        lambda: find() or self.exited(), 30)

    def exited(self):
        if self.process.poll() is not None:
            raise Failure("the program ended with status %d" % self.process.returncode)
        return None

    def stop(self, timeout=15):
        if self.process and self.process.poll() is None:
            try:
                self.process.wait(timeout)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def make_deck(self, colours, size=(760, 1060), **members):
        """A project of plain images, one per (name, colour), of `size` pixels (sharp
        enough for the default 63 x 88 mm card), with the project members given set in
        its file; returns its path and the faces' paths."""
        from PIL import Image
        folder = self.folder("deck")
        faces = []
        for name, colour in colours:
            path = os.path.join(folder, name)
            Image.new("RGB", size, colour).save(path)
            faces.append(path)
        deck = os.path.join(folder, "deck.json")
        self.cli("new", deck, *faces)
        if members:
            with open(deck, encoding="utf-8-sig") as f:
                project = json.load(f)
            project.update(members)
            with open(deck, "w", encoding="utf-8") as f:
                json.dump(project, f)
        return deck, faces

    def start_with(self, deck):
        """Starts the program and opens the project with Ctrl+O; returns the program's
        accessible application and its main window."""
        app = self.start()
        main = window(app, "Quillory - Sans titre")
        key("ctrl+o")
        window(app, "Ouvrir un projet")
        type_text(deck)
        key("Return")
        name = os.path.basename(deck)
        wait_for("the project in the title", lambda: main.name == "Quillory - " + name)
        return app, main

    def cli(self, *arguments):
        subprocess.run([self.args.cli, *arguments], check=True, cwd=self.cwd, env=self.env)

    def cleanup(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.root, ignore_errors=True)


# --- The accessibility tree -----------------------------------------------------

def nodes(root, role=None, name=None, prefix=None, depth=40):
    """Every node under root (itself included) with that role and name."""
    found = []

    def walk(node, level):
        if node is None or level > depth:
            return
        try:
            node_role, node_name = node.getRoleName(), node.name or ""
        except Exception:
            return
        if ((role is None or node_role == role) and (name is None or node_name == name)
                and (prefix is None or node_name.startswith(prefix))):
            found.append(node)
        for child in node:
            walk(child, level + 1)
    walk(root, 0)
    return found


def find(root, role=None, name=None, prefix=None, timeout=20.0):
    what = "%s %r" % (role or "node", name if name is not None else prefix)
    return wait_for(what, lambda: (nodes(root, role, name, prefix) or [None])[0], timeout)


def window(app, prefix, timeout=20.0):
    """A top-level window (frame or dialog) of the program whose title starts with prefix."""
    def top():
        for child in app:
            if child is not None and (child.name or "").startswith(prefix):
                return child
        return None
    return wait_for("the window " + repr(prefix), top, timeout)


# The accessibility tree gives places in the program's own (scaled) pixels; the mouse
# and the pictures work in the screen's. Large fonts (QT_FONT_DPI) scale the whole
# window as a scale factor does.
SCALE = float(os.environ.get("QT_SCALE_FACTOR", "1")) * float(os.environ.get("QT_FONT_DPI", "96")) / 96


def extents(node):
    """Where the node is on the screen, in the screen's pixels: x, y, width, height."""
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return tuple(int(round(v * SCALE)) for v in (e.x, e.y, e.width, e.height))


def centre(node):
    x, y, w, h = extents(node)
    return x + w // 2, y + h // 2


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


# --- Mouse and keyboard (XTEST) -------------------------------------------------

def scroll_to(node, window_node, above=None):
    """Wheel steps over the node's scrolled panel, as a person scrolls it, until the node
    is inside the window (and over `above`, a part that stays in view under the panel)."""
    for _ in range(80):
        wx, wy, ww, wh = extents(window_node)
        # Clear of the part under the panel and of the panel's edge above it.
        bottom = extents(above)[1] - 40 if above is not None else wy + wh
        x, y, w, h = extents(node)
        if wy <= y and y + h <= bottom and showing(node):
            time.sleep(0.2)
            return node
        # Over the panel, at the window's middle height: never over the node itself.
        # (No --sync: the pointer may already be there, and it would wait for a move.)
        xdotool("mousemove", x + 2, wy + (bottom - wy) // 2)
        xdotool("click", 5 if y + h > bottom else 4)
        time.sleep(0.1)
    raise Failure("%r never scrolled into view" % node.name)


def xdotool(*arguments):
    subprocess.run(["xdotool", *map(str, arguments)], check=True)


def click(node):
    x, y = centre(node)
    xdotool("mousemove", "--sync", x, y)
    xdotool("click", 1)


def drag(source, target, steps=12):
    """Presses on source, moves to target in small steps as a hand does, releases."""
    (x0, y0), (x1, y1) = centre(source), centre(target)
    xdotool("mousemove", "--sync", x0, y0)
    xdotool("mousedown", 1)
    for i in range(1, steps + 1):
        xdotool("mousemove", "--sync", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        time.sleep(0.05)
    time.sleep(0.3)
    xdotool("mouseup", 1)


def type_text(text):
    xdotool("type", "--delay", 20, text)


def key(*names):
    xdotool("key", *names)


# --- Pictures -------------------------------------------------------------------

def labelled(root, caption):
    """The field a caption names (its buddy), through the accessibility relations."""
    label = find(root, "label", caption)
    for relation in label.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR:
            return relation.getTarget(0)
    raise AssertionError("the caption %r names no field" % caption)


def page_is(preview, page, total, timeout=20.0):
    """Waits until the print preview's bar shows "Page [page] / total"."""
    def shown():
        field = [n for n in nodes(preview, "spin button", "Page") if showing(n)]
        return (field and round(field[0].queryValue().currentValue) == page
                and [n for n in nodes(preview, "label", "/ %d" % total) if showing(n)])
    wait_for("page %d / %d in the print preview" % (page, total), shown, timeout)


def close_preview(app, preview):
    """"Fermer" in the print preview, then waits until it is gone."""
    click(find(preview, "push button", "Fermer"))
    wait_for("the preview to close",
             lambda: not nodes(app, prefix="Aperçu avant export PDF", role="dialog"))


def save_through_menu(main):
    """"Fichier" > "Enregistrer", then waits for the title to lose its changed mark. Qt
    leaves popup menus out of the accessibility tree: the item, fourth in the menu (below
    "Projets récents"), is reached with the keys."""
    click(find(main, "menu item", "Fichier"))
    for _ in range(4):
        key("Down")
    key("Return")
    wait_for("the project saved", lambda: not main.name.endswith(" *"))


def screenshot(args, node, name):
    x, y, w, h = extents(node)
    picture = ImageGrab.grab(bbox=(x, y, x + w, y + h), xdisplay=os.environ["DISPLAY"])
    path = os.path.join(args.shots, name + ".png")
    picture.save(path)
    return path


def run(test):
    """Runs test(args, session) and exits 0 on success, 1 with the reason otherwise."""
    args = parse_args()
    session = Session(args)
    try:
        test(args, session)
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        sys.exit(1)
    finally:
        session.cleanup()
    print("passed")

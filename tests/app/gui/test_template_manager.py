"""Making a card template in the template manager, opened from the "Gabarits" menu with
Alt+G under a window manager: a new template is saved, applied, and the main window's
"Gabarit" list shows it; "Fermer" is on screen however small the screen. The main window
shows at least two rows of cards, and Alt+F opens "Fichier". The update check has given
its answer in the status bar by then."""

import json
import os
import subprocess

from quillorygui import (Failure, check, click, extents, find, key, nodes, run, screenshot,
                         showing, type_text, wait_for, window)


def start_window_manager():
    """A desktop's window manager: it makes the window the user types in the active one,
    which keys such as Alt+G need."""
    manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    wait_for("the window manager", lambda: b"_NET_SUPPORTING_WM_CHECK(WINDOW)" in subprocess.run(
        ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True).stdout)
    return manager


def inside(node, area):
    x, y, w, h = extents(node)
    ax, ay, aw, ah = area
    return ax <= x and ay <= y and x + w <= ax + aw and y + h <= ay + ah


def screen_tag():
    size = os.popen("xdotool getdisplaygeometry").read().split()
    return "%sx%s-scale%s" % (size[0], size[1],
                              os.environ.get("QT_SCALE_FACTOR", "1").replace(".", "_"))


def test(args, session):
    manager_process = start_window_manager()
    try:
        journey(args, session)
    finally:
        manager_process.terminate()


def journey(args, session):
    tag = screen_tag()
    deck, _ = session.make_deck((("a.png", (220, 60, 60)), ("b.png", (60, 160, 60)),
                                 ("c.png", (60, 60, 220))))
    app, main = session.start_with(deck)

    # The update check has answered (offline here: "vérification impossible").
    def status():
        for label in nodes(main, "label", prefix="Version 1.0 ("):
            if "en cours" not in label.name:
                return label.name
        return None
    print("status bar:", wait_for("the update check's answer", status, 30))
    screenshot(args, main, "template-main-window-" + tag)

    # At least two rows of cards are whole in the list, whatever the screen.
    # The window settles first (the window manager places it, the settings column makes
    # room): rows are counted until two show or the time is up.
    cards = find(main, None, "Cartes")

    def whole_rows():
        return sorted({extents(item)[1] for item in nodes(cards, "list item")
                       if item.name[:1].isdigit() and inside(item, extents(cards))})
    try:
        wait_for("two rows of cards in the list", lambda: len(whole_rows()) >= 2)
    except Failure:
        pass
    rows = whole_rows()
    check(len(rows) >= 2, "only %d row(s) of cards whole in the list at %s" % (len(rows), tag))

    key("alt+g")
    manager = window(app, "Gestion des gabarits")
    close = find(manager, "push button", "Fermer")
    check(showing(close) and inside(close, extents(manager)),
          "the template manager's Fermer is off its window at %s: %s in %s"
          % (tag, extents(close), extents(manager)))
    # The name field has the focus; the keys reach the width wherever the form scrolls.
    key("ctrl+a")
    type_text("Mon jeu")
    key("Tab")  # the shape
    key("Tab")
    width = wait_for("the width box", lambda: [n for n in nodes(manager, "spin button")
                                                if n.name == "Largeur (mm)"] or None)[0]
    key("ctrl+a")
    type_text("70")
    key("Tab")
    check(width.queryValue().currentValue == 70, "the width box holds %s"
          % width.queryValue().currentValue)
    screenshot(args, manager, "template-manager-new-template-" + tag)

    click(find(manager, "push button", "Enregistrer"))
    saved = window(app, "Gabarit enregistré")
    click(find(saved, "push button", "OK"))
    wait_for("the saved template in the list",
             lambda: "Mon jeu" in {i.name for i in nodes(manager, "list item")})
    click(find(manager, "push button", "Appliquer"))
    wait_for("the manager to close", lambda: not nodes(app, prefix="Gestion des gabarits",
                                                       role="dialog"))
    find(main, "combo box", "Mon jeu")
    check(main.name == "Quillory - deck.json *", "the applied template did not change the deck")
    screenshot(args, main, "template-applied-" + tag)
    key("ctrl+s")
    saved = wait_for("the saved message", lambda: (nodes(app, "alert") or [None])[0])
    click(find(saved, "push button", "OK"))
    with open(deck, encoding="utf-8") as f:
        width = json.load(f)["card_width"]
    check(abs(width - 70) < 1e-9, "card width %s in the saved project" % width)

    # "Fermer" closes the manager without applying anything.
    key("alt+g")
    manager = window(app, "Gestion des gabarits")
    click(find(manager, "push button", "Fermer"))
    wait_for("the manager to close", lambda: not nodes(app, prefix="Gestion des gabarits",
                                                       role="dialog"))
    check(main.name == "Quillory - deck.json", "closing the manager changed the deck")

    # Alt+F opens "Fichier" on its first command, "Nouveau projet".
    key("alt+f")
    key("Return")
    wait_for("a new project", lambda: main.name == "Quillory - Sans titre")


run(test)

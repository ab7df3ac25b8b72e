"""Reordering cards by dragging one thumbnail onto another with the mouse, then
taking it back with Ctrl+Z."""

import os

from PIL import Image

from quillorygui import (check, drag, find, key, nodes, run, screenshot, type_text, wait_for,
                         window)


def card_captions(main):
    return [item.name for item in nodes(main, "list item")
            if item.name[:1].isdigit() and ". " in item.name]


def test(args, session):
    folder = session.folder("deck")
    faces = []
    for name, colour in (("a.png", (220, 60, 60)), ("b.png", (60, 160, 60)),
                         ("c.png", (60, 60, 220))):
        path = os.path.join(folder, name)
        Image.new("RGB", (760, 1060), colour).save(path)  # sharp enough for 63 x 88 mm
        faces.append(path)
    deck = os.path.join(folder, "deck.json")
    session.cli("new", deck, *faces)

    app = session.start()
    main = window(app, "Quillory - Sans titre")
    key("ctrl+o")
    window(app, "Ouvrir un projet")
    type_text(deck)
    key("Return")
    wait_for("the deck in the title", lambda: main.name == "Quillory - deck.json")
    order = ["1. a.png", "2. b.png", "3. c.png"]
    wait_for("the three cards", lambda: card_captions(main) == order)

    drag(find(main, "list item", "1. a.png"), find(main, "list item", "3. c.png"))
    moved = ["1. b.png", "2. c.png", "3. a.png"]
    wait_for("the dragged card at its drop place (now %s)" % card_captions(main),
             lambda: card_captions(main) == moved)
    check(main.name == "Quillory - deck.json *", "not marked as changed: " + main.name)
    screenshot(args, main, "card-list-after-drag")

    key("ctrl+z")
    wait_for("the order back after Ctrl+Z (now %s)" % card_captions(main),
             lambda: card_captions(main) == order)
    key("ctrl+y")
    wait_for("the move again after Ctrl+Y", lambda: card_captions(main) == moved)


run(test)

"""Reordering cards by dragging one thumbnail onto another with the mouse, then
taking it back with Ctrl+Z; and after opening another project, Ctrl+Z has nothing of the
first one to bring back, so Ctrl+S leaves the second project's file as it was."""

import os

from quillorygui import (check, click, drag, find, key, nodes, run, screenshot, type_text,
                         wait_for, window)


def card_captions(main):
    return [item.name for item in nodes(main, "list item")
            if item.name[:1].isdigit() and ". " in item.name]


def test(args, session):
    deck, faces = session.make_deck((("a.png", (220, 60, 60)), ("b.png", (60, 160, 60)),
                                 ("c.png", (60, 60, 220))))
    app, main = session.start_with(deck)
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

    # A second project, the same cards the other way round, opened without keeping the
    # first one's change.
    other = os.path.join(session.folder("other"), "other.json")
    session.cli("new", other, *reversed(faces))
    other_order = ["1. c.png", "2. b.png", "3. a.png"]
    with open(other, "rb") as f:
        saved = f.read()
    key("ctrl+o")
    question = window(app, "Modifications non enregistrées")
    click(find(question, "push button", "Non"))
    window(app, "Ouvrir un projet")
    type_text(other)
    key("Return")
    wait_for("the other project in the title", lambda: main.name == "Quillory - other.json")
    wait_for("its cards", lambda: card_captions(main) == other_order)
    key("ctrl+z")
    key("ctrl+s")
    box = window(app, "Projet sauvegardé")
    click(find(box, "push button", "OK"))
    check(card_captions(main) == other_order,
          "Ctrl+Z changed the new project: %s" % card_captions(main))
    with open(other, "rb") as f:
        check(f.read() == saved, "Ctrl+S wrote another deck into other.json")


run(test)

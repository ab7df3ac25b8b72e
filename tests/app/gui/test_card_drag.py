"""Reordering cards by dragging one thumbnail onto another with the mouse, then
taking it back with Ctrl+Z."""

from quillorygui import check, drag, find, key, nodes, run, screenshot, wait_for


def card_captions(main):
    return [item.name for item in nodes(main, "list item")
            if item.name[:1].isdigit() and ". " in item.name]


def test(args, session):
    deck, _ = session.make_deck((("a.png", (220, 60, 60)), ("b.png", (60, 160, 60)),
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


run(test)

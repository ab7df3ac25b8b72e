"""Cropping a card with the mouse: a double-click on a card's face opens the crop
editor, the top red line is dragged down, the box is applied and the project saved
with it; a right-click on the back half of a card opens the back-side menu."""

import json
import time

from quillorygui import (check, click, extents, find, key, nodes, run, screenshot, wait_for,
                         window, xdotool)


def test(args, session):
    deck, faces = session.make_deck((("a.png", (220, 60, 60)), ("b.png", (60, 160, 60))))
    app, main = session.start_with(deck)

    # The face is the left half of the card's thumbnail.
    x, y, w, h = extents(find(main, "list item", "1. a.png"))
    xdotool("mousemove", "--sync", x + w // 4, y + h // 3)
    xdotool("click", "--repeat", 2, "--delay", 80, 1)
    editor = window(app, "Recadrage / Marges - Carte (a.png)")
    canvas = find(editor, name="Image à recadrer")
    cx, cy, cw, ch = extents(canvas)
    top = cy + round(ch * 0.05)  # the start box runs from 5 % to 95 %
    xdotool("mousemove", "--sync", cx + cw // 2, top)
    xdotool("mousedown", 1)
    for step in range(1, 11):
        xdotool("mousemove", "--sync", cx + cw // 2, top + step * ch // 40)
        time.sleep(0.03)
    xdotool("mouseup", 1)
    screenshot(args, editor, "crop-editor-top-line-dragged")
    xdotool("mousemove", "--sync", *centre_of(find(editor, "push button", "Appliquer à cette carte")))
    xdotool("click", 1)
    wait_for("the editor to close", lambda: not nodes(app, "dialog", prefix="Recadrage"))
    wait_for("the change in the title", lambda: main.name == "Quillory - deck.json *")

    key("ctrl+s")
    wait_for("the save", lambda: main.name == "Quillory - deck.json")
    saved = wait_for("the saved message", lambda: (nodes(app, "alert") or [None])[0])
    click(find(saved, "push button", "OK"))
    wait_for("the message to close", lambda: not nodes(app, "alert"))
    with open(deck, encoding="utf-8") as f:
        box = json.load(f)["crop_boxes_front"].get(faces[0])
    check(box is not None, "no crop box saved for a.png")
    expected_top = (round(ch * 0.05) + 10 * ch // 40) / ch
    check(abs(box[1] - expected_top) < 1.5 / ch and abs(box[0] - 0.05) < 1.5 / cw,
          "saved box %s, expected its top at %.4f" % (box, expected_top))

    # The back half of the second card: the back-side menu.
    x, y, w, h = extents(find(main, "list item", "2. b.png"))
    xdotool("mousemove", "--sync", x + w * 3 // 4, y + h // 3)
    xdotool("click", 3)

    # Qt keeps popup menus out of the accessibility tree: the menu's first line, taken
    # with the keyboard, tells which half's menu opened.
    time.sleep(0.5)
    screenshot(args, main, "back-side-context-menu")
    key("Down")
    key("Return")
    dialog = window(app, "Choisir le dos personnalisé de cette carte")
    check(dialog is not None, "the back-side menu did not open")
    key("Escape")


def centre_of(node):
    x, y, w, h = extents(node)
    return x + w // 2, y + h // 2


run(test)

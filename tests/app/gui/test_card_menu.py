"""Right-clicking the two halves of a card's thumbnail with the mouse: the face half
offers the face commands, the back half the back commands, and a custom back chosen
from there shows on the card until Ctrl+Z takes it back."""

import os
import time

from PIL import Image, ImageGrab

from quillorygui import (check, extents, find, key, run, screenshot, type_text, wait_for, window,
                         xdotool)

CUSTOM_BACK = (240, 150, 20)
NO_BACK_GREY = (225, 225, 225)


def halves(item):
    """Points on the face and on the back of a card's pair thumbnail, which sits
    centred at the top of the list item, face on the left."""
    x, y, w, h = extents(item)
    centre_x, icon_y = x + w // 2, y + 24
    return (centre_x - 33, icon_y), (centre_x + 33, icon_y)


def right_click(point):
    xdotool("mousemove", "--sync", *point)
    xdotool("click", 3)


def choose_first_line(point):
    """Opens the card menu with a right-click and takes its first line with the keys.
    (Qt leaves popup menus out of the accessibility tree, so their lines cannot be
    found there; the dialog each line opens tells them apart.)"""
    right_click(point)
    time.sleep(0.5)
    key("Down")
    key("Return")


def closed(app, title):
    return not [w for w in app if w is not None and (w.name or "").startswith(title)]


def click_then_move_away(point):
    """Selects the card under the point, then leaves the list so no hover zoom covers it."""
    xdotool("mousemove", "--sync", *point)
    xdotool("click", 1)
    xdotool("mousemove", "--sync", 1275, 795)


def colour_at(point):
    x, y = point
    return ImageGrab.grab(bbox=(x, y, x + 1, y + 1), xdisplay=os.environ["DISPLAY"]).getpixel(
        (0, 0))[:3]


def near(colour, expected, tolerance=30):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def test(args, session):
    deck, _ = session.make_deck((("a.png", (220, 60, 60)), ("b.png", (60, 160, 60))))
    custom = os.path.join(os.path.dirname(deck), "dos.png")
    Image.new("RGB", (760, 1060), CUSTOM_BACK).save(custom)
    app, main = session.start_with(deck)
    card = find(main, "list item", "2. b.png")
    face, back = halves(card)
    time.sleep(0.5)  # the thumbnails painted
    check(near(colour_at(face), (60, 160, 60)), "no face where expected: %s" % (colour_at(face),))
    check(near(colour_at(back), NO_BACK_GREY), "a back before any: %s" % (colour_at(back),))
    other_card, _ = halves(find(main, "list item", "1. a.png"))

    # The face half: its first line replaces the face.
    choose_first_line(face)
    window(app, "Remplacer l'image de cette carte")
    key("Escape")
    wait_for("the dialog to close", lambda: closed(app, "Remplacer"))
    check(main.name == "Quillory - deck.json", "changed by a cancelled dialog: " + main.name)

    # The back half: its first line chooses a custom back.
    right_click(back)
    time.sleep(0.5)
    screenshot(args, main, "card-menu-back-half")
    key("Escape")
    choose_first_line(back)
    window(app, "Choisir le dos personnalisé de cette carte")
    type_text(custom)
    key("Return")
    wait_for("the unsaved mark in the title", lambda: main.name.endswith(" *"))
    # Read with the card unselected, as selection tints its thumbnail.
    click_then_move_away(other_card)
    wait_for("the custom back on the card", lambda: near(colour_at(back), CUSTOM_BACK))
    check(near(colour_at(face), (60, 160, 60)), "the face changed: %s" % (colour_at(face),))

    key("ctrl+z")
    wait_for("the card without back after Ctrl+Z", lambda: near(colour_at(back), NO_BACK_GREY))


run(test)

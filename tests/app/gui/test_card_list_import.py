"""A designer's card list, imported from the File menu: "4 gobelin" and "12 or" beside
gobelin.png, gobelin_dos.png and or.png become two rows, "× 4" and "× 12", the goblin
with its own back; the count box of a row then changes its copies, Ctrl+Z takes the
change back, and the card menu's "Nombre d'exemplaires..." sets them in a box."""

import os
import time

from PIL import Image, ImageGrab

from quillorygui import (check, click, extents, find, key, nodes, run, screenshot, type_text,
                         wait_for, window, xdotool)

GOBLIN = (60, 150, 60)
GOBLIN_BACK = (230, 120, 30)
GOLD = (220, 190, 40)


def colour_at(point):
    x, y = point
    return ImageGrab.grab(bbox=(x, y, x + 1, y + 1), xdisplay=os.environ["DISPLAY"]).getpixel(
        (0, 0))[:3]


def near(colour, expected, tolerance=30):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def halves(item):
    """Points on the face and on the back of a row's pair thumbnail, which sits centred
    at the top of the list item, face on the left."""
    x, y, w, _ = extents(item)
    centre_x, icon_y = x + w // 2, y + 24
    return (centre_x - 33, icon_y), (centre_x + 33, icon_y)


def test(args, session):
    folder = session.folder("jeu")
    for name, colour in (("gobelin.png", GOBLIN), ("gobelin_dos.png", GOBLIN_BACK),
                         ("or.png", GOLD)):
        Image.new("RGB", (760, 1060), colour).save(os.path.join(folder, name))
    listing = os.path.join(folder, "liste.txt")
    with open(listing, "w", encoding="utf-8") as f:
        f.write("4 gobelin\n12 or\n")

    app = session.start()
    main = window(app, "Quillory - Sans titre")
    # "Fichier", then the item's letter (Qt keeps popup menus out of the accessibility tree).
    click(find(main, "menu item", "Fichier"))
    time.sleep(0.5)
    key("l")
    dialog = window(app, "Importer une liste de cartes")
    check(dialog.getRoleName() in ("dialog", "file chooser"), "not a file dialog: %s" % dialog)
    type_text(listing)
    key("Return")

    # The question tells what the list found, and the back it paired, before anything changes.
    question = wait_for("the question about the list", lambda: [
        w for w in app if w is not None and nodes(w, "label", prefix="« liste.txt » :")])[0]
    text = find(question, "label", prefix="« liste.txt » :").name
    check("16 cartes trouvées" in text and "16 faces, 1 dos associé" in text,
          "the question says: %r" % text)
    check(main.name == "Quillory - Sans titre", "changed before the answer: " + main.name)
    screenshot(args, question, "card-list-import-question")
    click(find(question, "push button", "Oui"))

    goblins = find(main, "list item", "1. gobelin.png × 4")
    gold = find(main, "list item", "5. or.png × 12")
    find(main, "label", "16 cartes (2 différentes)")
    rows = [n.name for n in nodes(find(main, "list", "Cartes"), "list item")]
    check(rows == ["1. gobelin.png × 4", "5. or.png × 12"], "not two rows: %s" % rows)
    xdotool("mousemove", "--sync", 1275, 795)  # no hover zoom over the list
    face, back = halves(goblins)
    wait_for("the goblin's face and its own back in its row",
             lambda: near(colour_at(face), GOBLIN) and near(colour_at(back), GOBLIN_BACK))
    gold_face, gold_back = halves(gold)
    wait_for("the gold without a back", lambda: near(colour_at(gold_face), GOLD))
    check(not near(colour_at(gold_back), GOBLIN_BACK), "the gold took the goblin's back")
    time.sleep(0.3)
    screenshot(args, main, "card-list-import-two-rows")

    # The count box of the current row: 12 gold become 10, in one step Ctrl+Z takes back.
    click(gold)
    box = find(main, "spin button", "Nombre d'exemplaires")
    click(box)
    key("ctrl+a")
    type_text("10")
    key("Return")
    find(main, "list item", "5. or.png × 10")
    find(main, "label", "14 cartes (2 différentes)")
    screenshot(args, main, "card-list-count-box")
    key("ctrl+z")
    gold = find(main, "list item", "5. or.png × 12")  # the list was made again
    find(main, "label", "16 cartes (2 différentes)")

    # The card menu's third line on the face asks the count in a box of its own.
    xdotool("mousemove", "--sync", *halves(gold)[0])
    xdotool("click", 3)
    time.sleep(0.5)
    for _ in range(3):
        key("Down")
    key("Return")
    asked = window(app, "Nombre d'exemplaires")
    screenshot(args, asked, "card-list-copies-dialog")
    key("ctrl+a")
    type_text("3")
    key("Return")
    find(main, "list item", "5. or.png × 3")
    find(main, "label", "7 cartes (2 différentes)")


run(test)

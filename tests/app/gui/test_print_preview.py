"""The print preview of a 7-card deck, opened from the main window: the fronts of the
first sheet with crop marks, its backs, the backs turned over the short edge, the
second sheet, a margin that puts every card on one sheet, and "Fermer" leaving the
project marked as modified."""

import os

from PIL import Image, ImageGrab

from quillorygui import (page_is, check, click, close_preview, extents, find, key, run,
                         screenshot, type_text, wait_for, window)

FACES = [(200, 40, 40), (40, 160, 40), (40, 40, 200), (220, 160, 0), (150, 0, 150),
         (0, 150, 150), (240, 100, 0)]
BACK_TOP = (20, 30, 90)       # the back's upper half
BACK_BOTTOM = (150, 190, 250)  # and its lower half: which way up it is printed shows


def make_deck(session):
    back = Image.new("RGB", (760, 1060), BACK_BOTTOM)
    back.paste(BACK_TOP, (0, 0, 760, 530))
    back_path = os.path.join(session.folder("deck"), "back.png")
    back.save(back_path)
    deck, _ = session.make_deck(
        [("face%d.png" % (i + 1), colour) for i, colour in enumerate(FACES)],
        back_image_path=back_path)
    return deck


def grab(node):
    x, y, w, h = extents(node)
    return ImageGrab.grab(bbox=(x, y, x + w, y + h), xdisplay=os.environ["DISPLAY"])


def box_of(picture, colour):
    """The bounding box of the pixels of exactly that colour, or None."""
    data = picture.convert("RGB").load()
    w, h = picture.size
    points = [(x, y) for y in range(0, h, 2) for x in range(0, w, 2) if data[x, y] == colour]
    if not points:
        return None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def test(args, session):
    deck = make_deck(session)
    app, main = session.start_with(deck)

    click(find(main, "push button", "Aperçu avant export..."))
    preview = window(app, "Aperçu avant export PDF")
    page_is(preview, 1, 2)
    # The cards arrive from their renders: all six of the first sheet, then the picture.
    wait_for("the six cards of the first sheet",
             lambda: all(box_of(grab(preview), c) for c in FACES[:6]), 20)
    check(box_of(grab(preview), (100, 116, 139)) is not None, "no crop marks on the fronts")
    screenshot(args, preview, "print-preview-fronts")

    click(find(preview, "check box", "Verso"))
    wait_for("the backs", lambda: box_of(grab(preview), BACK_TOP), 20)
    picture = grab(preview)
    check(not any(box_of(picture, c) for c in FACES), "a face on the backs page")
    top, bottom = box_of(picture, BACK_TOP), box_of(picture, BACK_BOTTOM)
    check(top[1] < bottom[1], "long edge: the backs are not upright")
    screenshot(args, preview, "print-preview-backs")

    click(find(preview, "combo box", "Bord long (standard)"))
    key("Down")
    key("Return")
    find(preview, "combo box", "Bord court (calendrier)")
    wait_for("the turned backs", lambda: box_of(grab(preview), BACK_TOP)[3]
             > box_of(grab(preview), BACK_BOTTOM)[3])
    screenshot(args, preview, "print-preview-backs-short-edge")

    click(find(preview, "push button", "Page suivante"))
    page_is(preview, 2, 2)
    # The one card of the second sheet has its back in the bottom row, left column, of
    # the sheet drawn.
    sheet = find(preview, None, "Aperçu de la feuille")
    def lone_back():
        picture = grab(sheet)
        found = box_of(picture, BACK_TOP)
        if not found:
            return None
        w, h = picture.size
        return found if found[2] < w / 2 and found[1] > h / 2 else None
    wait_for("the second sheet's back at the bottom left", lone_back, 20)
    screenshot(args, preview, "print-preview-sheet2-backs-short-edge")

    margin = find(preview, "spin button", "Marge X (mm)")
    click(margin)
    key("ctrl+a")
    type_text("5")
    key("Tab")
    page_is(preview, 1, 1)
    click(find(preview, "check box", "Recto"))
    wait_for("all seven cards on one sheet",
             lambda: all(box_of(grab(preview), c) for c in FACES), 20)
    screenshot(args, preview, "print-preview-fronts-3x3")

    close_preview(app, preview)
    wait_for("the modified mark in the title", lambda: main.name == "Quillory - deck.json *")
    find(main, "combo box", "Par le bord court (calendrier)")
    screenshot(args, main, "main-window-after-print-preview")


run(test)

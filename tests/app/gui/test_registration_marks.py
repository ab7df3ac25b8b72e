"""Registration marks in the print preview, driven as a person would: "Repères à 3 points"
chosen in its list draws the marks and frees the places they need on the sheet, the line
under the row says what to type into the cutter's software, the backs page carries its
own marks once "Les deux" is chosen (the square at its top left, as the cutter reads it), and "Page de test de découpe..." writes the
page and its cut file where the user says."""

import os

from PIL import ImageGrab

from quillorygui import (page_is, scroll_to, check, click, close_preview, extents, find, key, labelled, nodes,
                         run, screenshot, showing, type_text, wait_for, window)


FACES = [(200, 40, 40), (40, 160, 40), (40, 40, 200), (220, 160, 0), (150, 0, 150),
         (0, 150, 150), (240, 100, 0), (120, 60, 20), (250, 120, 200)]
THREE_POINTS = "Repères à 3 points (carré + 2 équerres)"
SETTINGS = "À régler dans le logiciel de découpe : repères de type 3 points, décalage 10 mm, "


def grab(node, within=None):
    """The node's picture; only the part inside `within` (the window: at a large scale the
    bars are wider than the window and the sheet area, in the scrolled part, with them)."""
    x, y, w, h = extents(node)
    box = [x, y, x + w, y + h]
    if within is not None:
        wx, wy, ww, wh = extents(within)
        box = [max(x, wx), max(y, wy), min(x + w, wx + ww), min(y + h, wy + wh)]
    return ImageGrab.grab(bbox=tuple(box), xdisplay=os.environ["DISPLAY"]).convert("RGB")


def colours_shown(picture):
    present = set(picture.getdata())
    return [c for c in FACES if c in present]


def filled_black(picture):
    """Where a 3 x 3 block of black pixels lies (a filled mark: the sheet's outline and the
    thin lines are narrower), as (x, y), or None."""
    data = picture.load()
    w, h = picture.size
    near = range(-1, 2)
    for y in range(1, h - 1):
        for x in range(1, w - 1):
            if data[x, y] == (0, 0, 0) and all(
                    data[x + dx, y + dy] == (0, 0, 0) for dx in near for dy in near):
                return x, y
    return None


def paper(picture):
    """The white sheet's bounds in the picture: left, top, right, bottom."""
    data = picture.load()
    w, h = picture.size
    white = [(x, y) for y in range(0, h, 2) for x in range(0, w, 2) if data[x, y] == (255, 255, 255)]
    xs, ys = [p[0] for p in white], [p[1] for p in white]
    return min(xs), min(ys), max(xs), max(ys)


def in_corner(picture, at, right):
    """Whether `at` lies in the top quarter of the sheet, on its right or left half."""
    left, top, r, bottom = paper(picture)
    middle = (left + r) / 2
    return at[1] < top + (bottom - top) / 4 and (at[0] > middle if right else at[0] < middle)



def press(button):
    """A click when the button is in view, else its accessible action (the bars scroll)."""
    if showing(button):
        click(button)
    else:
        button.queryAction().doAction(0)


def test(args, session):
    tag = "scale" + os.environ.get("QT_SCALE_FACTOR", "1").replace(".", "_")
    deck, _ = session.make_deck([("face%d.png" % (i + 1), c) for i, c in enumerate(FACES)],
                                margin_x=5.0, margin_y=5.0)
    app, main = session.start_with(deck)
    click(find(main, "push button", "Aperçu avant export..."))
    preview = window(app, "Aperçu avant export PDF")
    sheet = find(preview, None, "Aperçu de la feuille")
    page_is(preview, 1, 1)
    wait_for("the nine cards on one sheet", lambda: len(colours_shown(grab(sheet, preview))) == 9, 20)
    check(filled_black(grab(sheet, preview)) is None, "a filled mark before any was chosen")
    check(not nodes(preview, "label", prefix="À régler"), "the cutter's line without marks")

    marks = labelled(preview, "Repères pour machine de découpe")
    check(marks.name == "Aucun", "the marks list shows %r" % marks.name)
    scroll_to(marks, preview, find(preview, "label", "Export"))
    click(marks)
    key("Down")
    key("Return")
    wait_for("the three-point set chosen", lambda: marks.name == THREE_POINTS)
    line = find(preview, "label", prefix="À régler dans le logiciel de découpe")
    check(line.name.startswith(SETTINGS) and "épaisseur 0" in line.name, "the line says " + line.name)
    check(showing(line), "the cutter's line is out of view")
    # The places the marks need are left out: the last cards move to a second sheet.
    page_is(preview, 1, 2)
    wait_for("the marks and fewer cards on the sheet", lambda: filled_black(grab(sheet, preview))
             and len(colours_shown(grab(sheet, preview))) < 9, 20)
    picture = grab(sheet, preview)
    square = filled_black(picture)
    check(in_corner(picture, square, False), "the square is not at the sheet's top left: %r"
          % (square,))
    check(FACES[0] in colours_shown(picture), "the first card left the first sheet")
    screenshot(args, preview, "registration-marks-fronts-" + tag)
    picture.save(os.path.join(args.shots, "registration-marks-sheet-" + tag + ".png"))

    # Both sides: the backs page carries marks read from that side, the square top left.
    side = labelled(preview, "Côté")
    scroll_to(side, preview, find(preview, "label", "Export"))
    click(side)
    key("Down")
    key("Down")
    key("Return")
    wait_for("both sides chosen", lambda: side.name == "Les deux")
    click(find(preview, "check box", "Verso"))
    def square_top_left():
        picture = grab(sheet, preview)
        at = filled_black(picture)
        # The backs page, not the fronts still shown: no face colour on it.
        return at and in_corner(picture, at, False) and FACES[0] not in colours_shown(picture)
    wait_for("the square on the backs page, top left", square_top_left, 20)
    screenshot(args, preview, "registration-marks-backs-" + tag)
    click(find(preview, "check box", "Recto"))

    # The cut test sheet, where the user says; the box names both files.
    click(scroll_to(find(preview, "push button", "Page de test de découpe..."), preview,
                    find(preview, "label", "Export")))
    window(app, "Page de test de découpe")
    target = os.path.join(session.folder("sortie"), "essai.pdf")
    type_text(target)
    key("Return")
    box = wait_for("the box saying where", lambda: [
        w for w in app if w is not None and w.name == "Page de test de découpe"
        and nodes(w, "label", prefix="La page de test")] or None)[0]
    texts = " ".join(l.name for l in nodes(box, "label"))
    svg = os.path.join(session.folder("sortie"), "essai.svg")
    check(target in texts and svg in texts, "the box does not name both files: " + texts)
    screenshot(args, box, "registration-marks-cut-test-box-" + tag)
    click(find(box, "push button", "OK"))
    check(os.path.getsize(target) > 0 and os.path.getsize(svg) > 0, "a file is missing or empty")
    with open(svg, encoding="utf-8") as f:
        check('<g id="reperes"' in f.read(), "the cut file has no marks' group")

    close_preview(app, preview)
    wait_for("the modified mark in the title", lambda: main.name == "Quillory - deck.json *")


run(test)

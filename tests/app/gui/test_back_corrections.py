"""The print preview's fuller sheet and back corrections, driven as a person would: the
line under the sheet offers 5 mm margins and "Appliquer" puts all nine cards on one sheet;
the three readings of the calibration sheet typed in give the back's offset and rotation;
a larger rotation turns the backs page on screen; and what was set is saved with the
project."""

import json
import os

from PIL import Image, ImageGrab

from quillorygui import (page_is, check, click, close_preview, extents, find, key, labelled, nodes,
                         run, save_through_menu, screenshot, showing, type_text, wait_for,
                         window)

import pyatspi

FACES = [(200, 40, 40), (40, 160, 40), (40, 40, 200), (220, 160, 0), (150, 0, 150),
         (0, 150, 150), (240, 100, 0), (120, 60, 20), (250, 120, 200)]
BACK = (0, 0, 255)
LINE = "Avec des marges de 5 mm : 9 cartes par feuille au lieu de 6 (1 feuille au lieu de 2)."


def grab(node, within):
    """The node's picture, only the part inside the window (at a large scale the sheet
    area lies in the scrolled part)."""
    x, y, w, h = extents(node)
    wx, wy, ww, wh = extents(within)
    box = (max(x, wx), max(y, wy), min(x + w, wx + ww), min(y + h, wy + wh))
    return ImageGrab.grab(bbox=box, xdisplay=os.environ["DISPLAY"]).convert("RGB")


def colours_shown(picture):
    present = set(picture.getdata())
    return [c for c in FACES if c in present]



def value(field):
    return round(field.queryValue().currentValue, 2)


def type_into(field, text):
    """Focus through the accessibility tree (the rows scroll), then typed as a person does."""
    field.queryComponent().grabFocus()
    wait_for("the field focused", lambda: field.getState().contains(pyatspi.STATE_FOCUSED), 5)
    key("ctrl+a")
    if text.startswith("-"):  # xdotool would take it for an option
        key("minus")
        text = text[1:]
    type_text(text)
    key("Tab")


def press(button):
    """A click when the button is in view, else its accessible action."""
    if showing(button):
        click(button)
    else:
        button.queryAction().doAction(0)


def left_edge_drift(picture):
    """How far right the backs' left edge lies near the bottom of the backs compared with
    near their top, in pixels (a page turned counter-clockwise leans its top left)."""
    data = picture.load()
    w, h = picture.size
    rows = [y for y in range(h) if any(data[x, y] == BACK for x in range(0, w, 2))]
    if not rows:
        return None
    top, bottom = rows[0], rows[-1]

    def left(y):
        return min(x for x in range(w) if data[x, y] == BACK)
    span = bottom - top
    return left(bottom - span // 10) - left(top + span // 10)


def test(args, session):
    tag = "scale" + os.environ.get("QT_SCALE_FACTOR", "1").replace(".", "_")
    back = os.path.join(session.folder("deck"), "back.png")
    Image.new("RGB", (760, 1060), BACK).save(back)
    deck, _ = session.make_deck([("face%d.png" % (i + 1), c) for i, c in enumerate(FACES)],
                                back_image_path=back)
    app, main = session.start_with(deck)
    click(find(main, "push button", "Aperçu avant export..."))
    preview = window(app, "Aperçu avant export PDF")
    sheet = find(preview, None, "Aperçu de la feuille")

    # The default 10 mm margins hold 6 cards a sheet; the line says 5 mm would hold 9.
    page_is(preview, 1, 2)
    line = find(preview, "label", LINE)
    check(showing(line), "the fuller-sheet line is out of view")
    screenshot(args, preview, "fuller-sheet-line-" + tag)
    press(find(preview, "push button", "Appliquer"))
    page_is(preview, 1, 1)
    wait_for("all nine cards on the sheet",
             lambda: len(colours_shown(grab(sheet, preview))) == 9, 20)
    wait_for("the line gone", lambda: not [n for n in nodes(preview, "label", LINE) if showing(n)])
    check(value(labelled(preview, "Marge X (mm)")) == 5, "the left margin is not 5 mm")

    # The sheet's readings: 0.4 at the top, 1.2 at the bottom, -0.5 for Y (A4, long edge).
    for caption, typed in (("Décalage X en haut", "0,4"), ("Décalage X en bas", "1,2"),
                           ("Décalage Y", "-0,5")):
        type_into(labelled(preview, caption), typed)
    offset_x = labelled(preview, "Décalage du verso X (mm)")
    offset_y = labelled(preview, "Décalage du verso Y (mm)")
    rotation = labelled(preview, "Rotation du verso (°)")
    wait_for("the offset and rotation worked out", lambda: (
        value(offset_x), value(offset_y), value(rotation)) == (0.8, -0.2, 0.18), 5)
    screenshot(args, preview, "calibration-readings-" + tag)

    # A turn large enough to see: the backs page leans, its top to the left.
    click(find(preview, "check box", "Verso"))
    wait_for("the backs shown", lambda: BACK in set(grab(sheet, preview).getdata())
             and not colours_shown(grab(sheet, preview)), 20)
    upright = left_edge_drift(grab(sheet, preview))
    type_into(rotation, "2")
    wait_for("the backs page turned", lambda: (left_edge_drift(grab(sheet, preview)) or 0)
             >= upright + 4, 10)
    picture = grab(sheet, preview)
    picture.save(os.path.join(args.shots, "back-rotation-sheet-" + tag + ".png"))
    screenshot(args, preview, "back-rotation-backs-" + tag)

    close_preview(app, preview)
    wait_for("the modified mark in the title", lambda: main.name == "Quillory - deck.json *")
    save_through_menu(main)
    with open(deck, encoding="utf-8-sig") as f:
        saved = json.load(f)
    got = tuple(round(saved.get(k, 0), 2) for k in
                ("margin_x", "margin_y", "back_offset_x_mm", "back_offset_y_mm",
                 "back_rotation_deg"))
    check(got == (5, 5, 0.8, -0.2, 2), "the project saved %r" % (got,))


run(test)

"""Any paper and the printing row, used as a person would: "Paysage" and a custom size
through its own window in the settings column, turned cards filling the sheet, then the
print preview's row gap, fold mode and print scale; the saved project holds them all."""

import json
import os
import time

import pyatspi

from PIL import Image, ImageGrab

from quillorygui import (Failure, check, click, close_preview, extents, find, key, nodes,
                         run, save_through_menu, screenshot, type_text, wait_for, window,
                         xdotool)

FACES = [(200, 40, 40), (40, 160, 40), (40, 40, 200), (220, 160, 0), (150, 0, 150),
         (0, 150, 150), (240, 100, 0), (90, 90, 90), (0, 90, 40)]


def make_deck(session):
    deck, _ = session.make_deck(
        [("mini%d.png" % (i + 1), colour) for i, colour in enumerate(FACES)], size=(520, 800),
        card_width=44.0, card_height=68.0)
    return deck


def replace_number(spin, text):
    """Focus through the accessibility tree (the settings panel scrolls to the field),
    then typed as a person does."""
    spin.queryComponent().grabFocus()
    wait_for("the field focused", lambda: spin.getState().contains(pyatspi.STATE_FOCUSED), 5)
    key("ctrl+a")
    type_text(text)
    key("Tab")


def scroll_into_view(node, window_node, over):
    """Wheel steps over `over` (a widget in the scrolled column) until `node` is inside
    the window, as a person scrolls the settings column down."""
    wx, wy, ww, wh = extents(window_node)
    cx, cy = extents(over)[0] + 4, extents(over)[1] + 4
    xdotool("mousemove", cx, cy)
    for _ in range(30):
        x, y, w, h = extents(node)
        if wy <= y and y + h <= wy + wh - 20:
            return
        xdotool("click", 5)
        time.sleep(0.15)
    raise Failure("%s stays out of view" % node.name)


def colours_on(node):
    x, y, w, h = extents(node)
    picture = ImageGrab.grab(bbox=(x, y, x + w, y + h), xdisplay=os.environ["DISPLAY"])
    data = picture.convert("RGB").load()
    return {data[px, py] for py in range(0, h, 3) for px in range(0, w, 3)}


def test(args, session):
    deck = make_deck(session)
    app, main = session.start_with(deck)

    # The paper settings sit at the foot of the settings column: scroll down to them.
    landscape = find(main, "check box", "Paysage")
    scroll_into_view(landscape, main, find(main, "label", "Gabarit"))
    click(landscape)
    wait_for("the modified mark", lambda: main.name.endswith(" *"))
    find(main, "combo box", "A4 (210 x 297 mm)")

    # The item before the last one of the paper list opens "Format personnalisé".
    click(find(main, "combo box", "A4 (210 x 297 mm)"))
    key("End")
    key("Up")
    key("Return")
    size = window(app, "Format personnalisé")
    screenshot(args, size, "custom-paper-window")
    replace_number(find(size, "spin button", "Largeur (mm)"), "330")
    replace_number(find(size, "spin button", "Hauteur (mm)"), "480")
    click(find(size, "push button", "OK"))
    find(main, "combo box", "Personnalisé (330 x 480 mm)")

    fill = find(main, "check box", "Remplir la feuille avec des cartes tournées")
    scroll_into_view(fill, main, find(main, "label", "Forme"))
    click(fill)
    wait_for("the turned cards ticked", lambda: fill.getState().contains(pyatspi.STATE_CHECKED))
    screenshot(args, main, "main-window-custom-paper")

    click(find(main, "push button", "Aperçu avant export..."))
    preview = window(app, "Aperçu avant export PDF")
    find(preview, "combo box", "Personnalisé (330 x 480 mm)")
    wait_for("the nine cards on the sheet", lambda: set(FACES) <= colours_on(preview), 20)
    screenshot(args, preview, "print-preview-custom-paper-turned")

    replace_number(find(preview, "spin button", "Écart vertical (mm)"), "4")
    click(find(preview, "combo box", "Recto verso (imprimante)"))
    key("Down")
    key("Down")
    key("Return")
    find(preview, "combo box", "Pliage")
    replace_number(find(preview, "spin button", "Échelle X (%)"), "99.5")
    wait_for("the fold sheet's cards", lambda: set(FACES) <= colours_on(preview), 20)
    screenshot(args, preview, "print-preview-fold")

    # The printer's scale kept as a profile: named in its own small window, then listed.
    click(find(preview, "push button", "Enregistrer le profil..."))
    naming = window(app, "Enregistrer le profil")
    screenshot(args, naming, "printer-profile-name-window")
    type_text("Laser bac 2")
    key("Return")
    wait_for("the profile in the list",
             lambda: "Laser bac 2" in {n.name for n in nodes(preview, "menu item")}
             or bool(nodes(preview, "combo box", "Laser bac 2")))
    settings = os.path.join(session.env["XDG_DATA_HOME"], "Quillory", "settings.ini")
    with open(settings, encoding="utf-8") as f:
        check("Laser bac 2;0;0;99.5;100" in f.read(), "the profile is not in settings.ini")
    close_preview(app, preview)

    save_through_menu(main)
    with open(deck, encoding="utf-8") as f:
        saved = json.load(f)
    check((saved["paper_width_mm"], saved["paper_height_mm"]) == (330, 480),
          "paper %s x %s" % (saved["paper_width_mm"], saved["paper_height_mm"]))
    check(saved.get("fill_with_turned_cards") is True, "no turned cards saved")
    check(saved.get("print_mode") == "fold", "print mode %r" % saved.get("print_mode"))
    check(saved.get("spacing_y_mm") == 4, "row gap %r" % saved.get("spacing_y_mm"))
    check(abs(saved.get("print_scale_x_pct", 100) - 99.5) < 1e-9,
          "scale %r" % saved.get("print_scale_x_pct"))


run(test)

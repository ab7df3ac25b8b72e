"""Colour in the window, with the mouse and keys: the settings column's "Couleurs"
values, a .cube table, a card's own values from the card menu (its thumbnail darkens),
the project saving them, and the colour test sheet from the "Fichier" menu."""

import json
import os
import subprocess
import time

from PIL import ImageGrab

from quillorygui import (check, click, extents, find, key, nodes, run, save_through_menu,
                         screenshot, type_text, wait_for, window, xdotool)

GREY = (128, 128, 128)


def replace_number(spin, text):
    click(spin)
    key("ctrl+a")
    if text.startswith("-"):  # xdotool would take "-40" for an option
        key("minus")
        text = text[1:]
    type_text(text)
    key("Tab")


def scroll_into_view(main, node):
    """Turns the mouse wheel over the settings column until the node is inside the
    window (the column scrolls; a number box takes no wheel until it has the focus)."""
    mx, my, mw, mh = extents(main)
    x, y, w, h = extents(node)
    xdotool("mousemove", "--sync", mx + 20, my + mh // 2)
    for _ in range(40):
        x, y, w, h = extents(node)
        if y >= my + 40 and y + h <= my + mh - 40:
            return
        xdotool("click", 5 if y + h > my + mh - 40 else 4)
        time.sleep(0.1)
    raise AssertionError("could not scroll to %s" % node.name)


def face_point(item):
    """The middle of the face half of a card's pair thumbnail (centred at the top of the
    list item, face on the left)."""
    x, y, w, h = extents(item)
    scale = float(os.environ.get("QT_SCALE_FACTOR", "1"))
    return x + w // 2 - int(33 * scale), y + int(24 * scale)


def colour_at(point):
    x, y = point
    return ImageGrab.grab(bbox=(x, y, x + 1, y + 1), xdisplay=os.environ["DISPLAY"]).getpixel(
        (0, 0))[:3]


def test(args, session):
    deck, faces = session.make_deck((("a.png", GREY), ("b.png", GREY)))
    lut = os.path.join(os.path.dirname(deck), "jet-encre.cube")
    with open(lut, "w") as f:
        f.write("TITLE \"essai\"\nLUT_1D_SIZE 2\n0 0 0\n1 1 1\n")
    app, main = session.start_with(deck)
    tag = os.environ.get("QT_SCALE_FACTOR", "1").replace(".", "_")

    # The deck's values, typed in the settings column.
    brightness = find(main, "spin button", "Luminosité")
    scroll_into_view(main, find(main, "push button", "Table de couleurs (.cube)..."))
    replace_number(brightness, "10")
    replace_number(find(main, "spin button", "Gamma"), "0,9")
    wait_for("the unsaved mark in the title", lambda: main.name.endswith(" *"))

    # A table, chosen in its dialog.
    click(find(main, "push button", "Table de couleurs (.cube)..."))
    window(app, "Choisir une table de couleurs")
    type_text(lut)
    key("Return")
    find(main, "label", "Table « jet-encre.cube »")

    # The second card's own values, from the card menu (its fourth line on a face, after
    # "Nombre d'exemplaires...").
    card = find(main, "list item", "2. b.png")
    point = face_point(card)
    wait_for("the deck's colour on the thumbnail", lambda: colour_at(point)[0] > 150)
    xdotool("mousemove", "--sync", *point)
    xdotool("click", 3)
    time.sleep(0.5)
    for _ in range(4):
        key("Down")
    key("Return")
    dialog = window(app, "Couleurs de la carte")
    click(find(dialog, "check box", "Utiliser les réglages du paquet"))
    replace_number(find(dialog, "spin button", "Luminosité"), "-40")
    screenshot(args, dialog, "card-colour-dialog-scale" + tag)
    click(find(dialog, "push button", "OK"))
    wait_for("the dialog to close", lambda: not nodes(app, prefix="Couleurs de la carte"))
    # Read with the other card selected, as selection tints a thumbnail.
    other = face_point(find(main, "list item", "1. a.png"))
    xdotool("mousemove", "--sync", *other)
    xdotool("click", 1)
    xdotool("mousemove", "--sync", 5, 5)
    wait_for("the darker thumbnail", lambda: colour_at(point)[0] < 80)
    screenshot(args, main, "colour-section-scale" + tag)

    save_through_menu(main)
    with open(deck, encoding="utf-8-sig") as f:
        project = json.load(f)
    check(project.get("color_adjust") == {"brightness": 10, "contrast": 0, "saturation": 0,
                                          "gamma": 0.9}, "deck colour: %s" % project.get("color_adjust"))
    check(project.get("color_lut") == lut, "table: %s" % project.get("color_lut"))
    own = project.get("color_adjust_per_card", {}).get(faces[1], {})
    check(own.get("brightness") == -40, "the card's own values: %s" % own)

    # The colour test sheet: third from the bottom of "Fichier" ("Quitter", the
    # calibration sheet, then this one).
    # The box that says the project is saved.
    find(app, "label", "Projet sauvegardé avec succès.")
    key("Return")
    wait_for("the box to close", lambda: not nodes(app, "label", "Projet sauvegardé avec succès."))
    click(find(main, "menu item", "Fichier"))
    time.sleep(0.5)
    for _ in range(3):
        key("Up")
    key("Return")
    window(app, "Enregistrer une page de test des couleurs")
    sheet = os.path.join(session.folder("sortie"), "test-couleurs.pdf")
    key("ctrl+a")
    type_text(sheet)
    key("Return")
    box = window(app, "Page de test des couleurs")
    click(find(box, "push button", "Non"))
    words = subprocess.run(["pdftotext", sheet, "-"], capture_output=True, text=True).stdout
    check("luminosité +10, gamma 0,90 ; table « jet-encre.cube »" in words,
          "the sheet's settings line: " + words[:300])
    subprocess.run(["pdftoppm", "-png", "-r", "50", "-singlefile", sheet,
                    os.path.join(args.shots, "colour-test-sheet-scale" + tag)], check=True)


run(test)

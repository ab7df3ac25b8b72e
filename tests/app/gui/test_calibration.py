"""The duplex calibration sheet from the "Fichier" menu: chosen with the keyboard in
the real menu, saved through the save dialog, announced by a box, and written for
the project's paper (US Letter here) and flip mode (short edge)."""

import os
import subprocess

from quillorygui import check, click, find, key, nodes, run, screenshot, type_text, wait_for, window


def test(args, session):
    deck, _ = session.make_deck((("a.png", (220, 60, 60)),),
                                paper_width_mm=215.9, paper_height_mm=279.4, flip_short_edge=True)
    app, main = session.start_with(deck)

    # Qt leaves popup menus out of the accessibility tree: the entry is reached with the
    # keys, from the bottom of the menu (Up wraps to "Quitter", then past the separator).
    click(find(main, "menu item", "Fichier"))
    key("Up")
    key("Up")
    key("Return")
    dialog = window(app, "Enregistrer une page de calibrage")
    sheet = os.path.join(session.folder("sortie"), "calibrage.pdf")
    type_text(sheet)
    key("Return")
    box = window(app, "Page de calibrage")
    screenshot(args, box, "calibration-saved-box")
    texts = " ".join(l.name for l in nodes(box, "label"))
    check(sheet in texts, "the box does not name the file: " + texts)
    click(find(box, "push button", "Non"))
    wait_for("the box to close", lambda: not nodes(app, prefix="Page de calibrage"))

    info = subprocess.run(["pdfinfo", sheet], capture_output=True, text=True).stdout
    check("Pages:           2" in info and "612 x 792 pts" in info, "not two Letter pages: " + info)
    words = subprocess.run(["pdftotext", "-f", "1", "-l", "1", sheet, "-"],
                           capture_output=True, text=True).stdout
    check("retournement par le bord court" in words, "not for the short edge: " + words[:300])
    for page in (1, 2):
        subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", str(page), "-l", str(page),
                        "-singlefile", sheet,
                        os.path.join(args.shots, "calibration-letter-short-page%d" % page)],
                       check=True)
    check(main.name == "Quillory - deck.json", "the sheet changed the project: " + main.name)


run(test)

"""Cut files from the "Fichier" menu: chosen with the keyboard in the real menu, DXF
asked for, a folder typed into the folder dialog, and one SVG and one DXF per sheet
written there, announced by a box."""

import os
import xml.etree.ElementTree as ET

from quillorygui import check, click, find, key, nodes, run, screenshot, type_text, wait_for, window


def test(args, session):
    # Seven cards: two sheets of six on A4.
    deck, _ = session.make_deck(tuple(("c%d.png" % i, (30 * i, 90, 200 - 20 * i)) for i in range(7)))
    app, main = session.start_with(deck)

    # Qt leaves popup menus out of the accessibility tree: the entry is reached with the
    # keys, from the bottom of the menu ("Quitter", the calibration sheet, the colour test
    # sheet, then this one).
    click(find(main, "menu item", "Fichier"))
    for _ in range(4):
        key("Up")
    key("Return")
    question = window(app, "Lignes de coupe")
    click(find(question, "push button", "Oui"))
    window(app, "Choisir le dossier des lignes de coupe")
    folder = session.folder("coupe")
    type_text(folder)
    key("Return")
    box = window(app, "Export terminé")
    screenshot(args, box, "cut-files-done-box")
    texts = " ".join(l.name for l in nodes(box, "label"))
    check("4 fichier(s)" in texts and folder in texts, "the box says: " + texts)
    click(find(box, "push button", "Non"))
    wait_for("the box to close", lambda: not nodes(app, prefix="Export terminé"))

    written = sorted(os.listdir(folder))
    check(written == ["decoupe_1.dxf", "decoupe_1.svg", "decoupe_2.dxf", "decoupe_2.svg"],
          "files written: %s" % written)
    paths = ET.parse(os.path.join(folder, "decoupe_1.svg")).getroot().findall(
        ".//{http://www.w3.org/2000/svg}path")
    check(len(paths) == 6, "sheet 1 has %d outlines" % len(paths))
    check(main.name == "Quillory - deck.json", "the export changed the project: " + main.name)


run(test)

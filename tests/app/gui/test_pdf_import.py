"""A print-and-play PDF joins the deck from "Fichier" > "Importer un PDF de cartes...":
our own duplex PDF of five cards (the third with its own back) is chosen in the file
dialog, its pages are listed, the first shown with its five cards found, backs on
alternate pages chosen (the second page then reads as a backs page), and "Importer"
writes the cards beside the project; they join the deck with their backs in one undo
step."""

import json
import os

from PIL import Image

from quillorygui import check, click, find, key, nodes, run, screenshot, type_text, wait_for, window


def test(args, session):
    # The PDF: five coloured cards, a blue shared back and a yellow back of the third's own.
    source, faces = session.make_deck(tuple(("p%d.png" % i, (40 * i, 160, 200 - 30 * i))
                                            for i in range(5)))
    back = os.path.join(session.folder("deck"), "dos.png")
    own = os.path.join(session.folder("deck"), "dos_propre.png")
    Image.new("RGB", (760, 1060), (30, 30, 160)).save(back)
    Image.new("RGB", (760, 1060), (230, 210, 30)).save(own)
    with open(source, encoding="utf-8-sig") as f:
        project = json.load(f)
    project["back_image_path"] = back
    project["back_images_per_card"] = {faces[2]: own}
    with open(source, "w", encoding="utf-8") as f:
        json.dump(project, f)
    pdf = os.path.join(session.folder("telechargements"), "jeu.pdf")
    session.cli("pdf", source, pdf)

    # The deck it joins: two cards of its own, in another folder.
    mine = session.folder("mon_deck")
    deck = os.path.join(mine, "deck.json")
    first = os.path.join(mine, "a.png")
    Image.new("RGB", (760, 1060), (200, 60, 60)).save(first)
    session.cli("new", deck, first, first)
    app, main = session.start_with(deck)
    find(main, "label", "2 cartes (1 différente)")

    # Qt leaves popup menus out of the accessibility tree: the entry is reached with the
    # keys, seventh from the top (below "Importer une liste de cartes...").
    click(find(main, "menu item", "Fichier"))
    for _ in range(7):
        key("Down")
    key("Return")
    window(app, "Importer un PDF de cartes")
    type_text(pdf)
    key("Return")

    # The file dialog bears the same title: the import dialog is the one with "Importer".
    def import_dialog():
        for child in app:
            if child is not None and child.name == "Importer un PDF de cartes" and \
                    nodes(child, "push button", "Importer"):
                return child
        return None
    dialog = wait_for("the import dialog", import_dialog, 40)
    pages = find(dialog, "list", "Pages")
    wait_for("the pages listed", lambda: len(nodes(pages, "list item")) == 2)
    found = " ".join(l.name for l in nodes(dialog, "label"))
    check("Cartes de 63,5 × 88,9 mm (Poker Standard)" in found and "5 cartes, images intégrées" in found,
          "what the dialog found: %r" % found)
    screenshot(args, dialog, "pdf-import-first-page")

    click(find(dialog, "combo box", "Pas de dos"))
    key("Down")
    key("Return")
    wait_for("the second page read as backs",
             lambda: "Page 2 (dos)" in {i.name for i in nodes(pages, "list item")})
    click(find(pages, "list item", "Page 2 (dos)"))
    wait_for("the backs page's five backs",
             lambda: "5 cartes" in " ".join(l.name for l in nodes(dialog, "label")))
    screenshot(args, dialog, "pdf-import-backs-page")
    click(find(dialog, "push button", "Importer"))

    find(main, "label", "7 cartes (6 différentes)", timeout=60)
    folder = os.path.join(mine, "jeu_cartes")
    written = sorted(os.listdir(folder))
    check(written == ["carte_001.jpg", "carte_002.jpg", "carte_003.jpg", "carte_004.jpg",
                      "carte_005.jpg", "dos_001.jpg", "dos_002.jpg"], "files written: %s" % written)
    screenshot(args, main, "pdf-import-deck")

    # One undo step takes the whole import back.
    key("ctrl+z")
    find(main, "label", "2 cartes (1 différente)")
    key("ctrl+y")
    find(main, "label", "7 cartes (6 différentes)")
    key("ctrl+s")
    wait_for("the project saved", lambda: not main.name.endswith(" *"))
    with open(deck, encoding="utf-8-sig") as f:
        saved = json.load(f)
    check(len(saved["front_images"]) == 7, "cards saved: %d" % len(saved["front_images"]))
    # The blue back is the deck's, the yellow one the third card's own.
    shared = saved["back_image_path"]
    check(Image.open(shared).getpixel((20, 20))[2] > 120, "shared back: " + shared)
    own_backs = saved.get("back_images_per_card", {})
    check(list(own_backs) == [os.path.join(folder, "carte_003.jpg")], "own backs: %r" % own_backs)
    check(Image.open(list(own_backs.values())[0]).getpixel((20, 20))[0] > 180,
          "own back: %r" % own_backs)


run(test)

"""A new user's first steps: the image import dialog lists the images of a folder
(and only them) in French, three chosen images become three cards, and a question
box answers in French."""

import os

from PIL import Image

from quillorygui import (check, click, find, key, nodes, run, screenshot, type_text, wait_for,
                         window)

IMAGES = {"a.png": "PNG", "b.jpg": "JPEG", "c.bmp": "BMP", "d.tif": "TIFF"}


def test(args, session):
    folder = session.folder("cartes")
    for i, (name, kind) in enumerate(IMAGES.items()):
        Image.new("RGB", (300, 420), (60 * i, 120, 200)).save(os.path.join(folder, name), kind)
    with open(os.path.join(folder, "notes.txt"), "w") as notes:
        notes.write("pas une image")

    app = session.start()
    main = window(app, "Quillory - Sans titre")
    click(find(main, "push button", "Importer des images..."))
    dialog = window(app, "Importer des images de cartes")
    type_text(folder + "/")
    key("Return")

    def listed():
        names = {cell.name for cell in nodes(dialog, "table cell")}
        return names if set(IMAGES) <= names else None
    names = wait_for("the four images in the dialog", listed)
    check("notes.txt" not in names, "the text file is listed among the images")
    buttons = {b.name for b in nodes(dialog, "push button")}
    check({"Ouvrir", "Annuler"} <= buttons, "buttons not in French: %s" % sorted(buttons))
    labels = {l.name for l in nodes(dialog, "label")}
    check("Voir dans :" in labels and "Fichiers de type :" in labels,
          "labels not in French: %s" % sorted(labels))
    screenshot(args, dialog, "import-dialog-four-images")

    type_text('"a.png" "b.jpg" "d.tif"')
    key("Return")
    find(main, "label", "3 cartes importées")
    wait_for("the unsaved mark in the title", lambda: main.name.endswith(" *"))

    # Starting a new project asks first, with French buttons.
    key("ctrl+n")
    question = window(app, "Modifications non enregistrées")
    buttons = {b.name for b in nodes(question, "push button")}
    check(buttons == {"Oui", "Non", "Annuler"}, "question buttons: %s" % sorted(buttons))
    screenshot(args, question, "french-question-box")
    click(find(question, "push button", "Annuler"))
    wait_for("the question to close", lambda: not nodes(app, "dialog"))
    find(main, "label", "3 cartes importées")


run(test)

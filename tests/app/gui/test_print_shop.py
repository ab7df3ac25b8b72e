"""The print shop's files from the "Fichier" menu: "Exporter pour imprimeur..." opens
its small dialog, a preset bleed (1/8 inch) and the order "all fronts, then all backs"
are chosen with the mouse, the PDF is saved through the save dialog, and it is the very
file the command-line program writes for those choices, after a summary of them: one page per card side, the
card plus 3,175 mm a side. "Exporter en PNG pour imprimeur..." opens the same dialog
without the order. The print preview's paper list fits the page to a grid of cards
through its own small window, and the saved project keeps that grid."""

import filecmp
import json
import os
import subprocess

from PIL import Image

from quillorygui import (check, click, close_preview, find, key, nodes, run,
                         save_through_menu, screenshot, type_text, wait_for, window)


def open_file_menu_entry(main, ups):
    # Qt leaves popup menus out of the accessibility tree: the entry is reached with the
    # keys, from the bottom of the menu (Up wraps to "Quitter", then past the separator).
    click(find(main, "menu item", "Fichier"))
    for _ in range(ups):
        key("Up")
    key("Return")


def replace_number(spin, text):
    click(spin)
    key("ctrl+a")
    type_text(text)
    key("Tab")


def test(args, session):
    back = os.path.join(session.folder("dos"), "back.png")
    Image.new("RGB", (760, 1060), (30, 30, 90)).save(back)
    deck, _ = session.make_deck((("a.png", (220, 60, 60)), ("b.png", (60, 160, 60)),
                                 ("c.png", (60, 60, 200))),
                                card_width=63.5, card_height=88.9, back_image_path=back)
    app, main = session.start_with(deck)

    open_file_menu_entry(main, 8)
    dialog = window(app, "Exporter pour imprimeur")
    screenshot(args, dialog, "print-shop-dialog")
    click(find(dialog, "push button", "1/8 po (3,175 mm)"))
    click(find(dialog, "radio button", "Tous les rectos puis tous les versos"))
    screenshot(args, dialog, "print-shop-dialog-chosen")
    click(find(dialog, "push button", "Exporter"))

    # The summary of the choices, before the file is asked for.
    summary = window(app, "Résumé avant export")
    text = " ".join(l.name for l in nodes(summary, "label"))
    check("PDF pour imprimeur : 6 page(s)" in text and "fond perdu de 3,175 mm" in text,
          "summary: %r" % text)
    screenshot(args, summary, "print-shop-summary-box")
    click(find(summary, "push button", "Oui"))

    window(app, "Enregistrer le PDF pour imprimeur")
    target = os.path.join(session.folder("sortie"), "imprimeur.pdf")
    type_text(target)
    key("Return")
    done = window(app, "Export réussi", timeout=120)
    text = " ".join(l.name for l in nodes(done, "label"))
    check("Le PDF pour l'imprimeur est enregistré sous" in text and target in text,
          "success box: %r" % text)
    screenshot(args, done, "print-shop-success-box")
    click(find(done, "push button", "Non"))
    wait_for("the success box to close", lambda: not nodes(app, prefix="Export réussi"))

    info = subprocess.run(["pdfinfo", target], capture_output=True, text=True).stdout
    check("Pages:           6" in info and "198 x 270 pts" in info,
          "not six pages of a poker card with 1/8 inch bleed: " + info)
    reference = os.path.join(session.folder("cli"), "reference.pdf")
    session.cli("shop", deck, reference, "--bleed", "3.175", "--order", "fronts-then-backs")
    check(filecmp.cmp(target, reference, shallow=False),
          "the window's print-shop PDF differs from quillory-cli's")
    for page in (1, 4):
        subprocess.run(["pdftoppm", "-png", "-r", "40", "-f", str(page), "-l", str(page),
                        "-singlefile", target,
                        os.path.join(args.shots, "print-shop-page%d" % page)], check=True)

    # The PNG files: the same dialog, its last choices kept, and no page order.
    open_file_menu_entry(main, 7)
    dialog = window(app, "Exporter en PNG pour imprimeur")
    check(not nodes(dialog, "radio button"), "the PNG dialog asks for a page order")
    bleed = find(dialog, "spin button", "Fond perdu (mm)")
    check(bleed.queryValue().currentValue == 3.175,
          "the dialog forgot the last bleed: %r" % bleed.queryValue().currentValue)
    screenshot(args, dialog, "print-shop-png-dialog")
    click(find(dialog, "push button", "Annuler"))
    wait_for("the dialog to close", lambda: not any(
        w is not None and (w.name or "").startswith("Exporter en PNG") for w in app))

    # The last item of the print preview's paper list: a page of 2 x 2 cards.
    click(find(main, "push button", "Aperçu avant export..."))
    preview = window(app, "Aperçu avant export PDF")
    click(find(preview, "combo box", "A4 (210 x 297 mm)"))
    key("End")
    key("Return")
    grid = window(app, "Ajusté aux cartes")
    replace_number(find(grid, "spin button", "Colonnes de cartes"), "2")
    replace_number(find(grid, "spin button", "Rangées de cartes"), "2")
    screenshot(args, grid, "paper-fitted-to-cards-window")
    click(find(grid, "push button", "OK"))
    find(preview, "combo box", "Ajusté aux cartes (2 x 2)")
    screenshot(args, preview, "print-preview-paper-fitted-to-cards")
    close_preview(app, preview)
    save_through_menu(main)
    with open(deck, encoding="utf-8") as f:
        saved = json.load(f)
    check(saved.get("paper_fit_cards") == {"cols": 2, "rows": 2},
          "grid saved: %r" % saved.get("paper_fit_cards"))
    width = 2 * saved["margin_x"] + 2 * 63.5 + saved["spacing"]
    check(abs(saved["paper_width_mm"] - width) < 1e-9,
          "paper %r mm wide, not %r" % (saved["paper_width_mm"], width))


run(test)

"""Making a card template in the template manager, opened from the "Gabarits" menu:
a new template is saved, applied, and the main window's "Gabarit" list shows it. The
update check has given its answer in the status bar by then."""

import json

from quillorygui import check, click, find, key, nodes, run, screenshot, type_text, wait_for, window


def test(args, session):
    deck, _ = session.make_deck((("a.png", (220, 60, 60)),))
    app, main = session.start_with(deck)

    # The update check has answered (offline here: "vérification impossible").
    def status():
        for label in nodes(main, "label", prefix="Version 1.0 ("):
            if "en cours" not in label.name:
                return label.name
        return None
    print("status bar:", wait_for("the update check's answer", status, 30))
    screenshot(args, main, "status-bar-after-update-check")

    click(find(main, "menu item", "Gabarits"))
    manager = window(app, "Gestion des gabarits")
    key("ctrl+a")  # the name field has the focus
    type_text("Mon jeu")
    width = wait_for("the width box", lambda: [n for n in nodes(manager, "spin button")
                                                if n.name == "Largeur (mm)"] or None)[0]
    click(width)
    key("ctrl+a")
    type_text("70")
    key("Tab")
    screenshot(args, manager, "template-manager-new-template")

    click(find(manager, "push button", "Enregistrer"))
    saved = window(app, "Gabarit enregistré")
    click(find(saved, "push button", "OK"))
    wait_for("the saved template in the list",
             lambda: "Mon jeu" in {i.name for i in nodes(manager, "list item")})
    click(find(manager, "push button", "Appliquer"))
    wait_for("the manager to close", lambda: not nodes(app, prefix="Gestion des gabarits",
                                                       role="dialog"))
    find(main, "combo box", "Mon jeu")
    check(main.name == "Quillory - deck.json *", "the applied template did not change the deck")
    screenshot(args, main, "template-applied")
    key("ctrl+s")
    saved = wait_for("the saved message", lambda: (nodes(app, "alert") or [None])[0])
    click(find(saved, "push button", "OK"))
    with open(deck, encoding="utf-8") as f:
        width = json.load(f)["card_width"]
    check(abs(width - 70) < 1e-9, "card width %s in the saved project" % width)


run(test)

"""A deck goes to print from the window: "Exporter en PDF", the summary answered
"Oui", a file name typed in the save dialog, the progress window while the cards are
rendered, and "Export réussi". The PDF is sound and is the very file the command-line
program writes for the same project. A second export over it, stopped with
"Annuler", leaves it as it was."""

import filecmp
import os
import subprocess
import time

from PIL import Image

from quillorygui import (check, click, find, key, nodes, run, screenshot, type_text, wait_for,
                         window)

CARDS = 54


def make_large_deck(session):
    """54 large photographs (JPEG, 2400 x 3360, grainy so they take real work to
    decode and compress) and their project file."""
    folder = session.folder("photos")
    grain = Image.effect_noise((2400, 3360), 40).convert("L")
    faces = []
    for i in range(CARDS):
        tint = Image.new("RGB", grain.size, ((i * 47) % 256, (i * 91) % 256, (i * 13) % 256))
        picture = Image.blend(tint, grain.convert("RGB"), 0.35)
        path = os.path.join(folder, "photo_%02d.jpg" % (i + 1))
        picture.save(path, "JPEG", quality=90)
        faces.append(path)
    deck = os.path.join(folder, "deck.json")
    session.cli("new", deck, *faces)
    return deck


def test(args, session):
    deck = make_large_deck(session)
    out_folder = session.folder("sortie")
    target = os.path.join(out_folder, "mon-deck.pdf")
    app, main = session.start_with(deck)

    click(find(main, "push button", "Exporter en PDF"))
    summary = window(app, "Résumé avant export")
    text = " ".join(l.name for l in nodes(summary, "label"))
    check("%d carte(s) au total" % CARDS in text, "summary: %r" % text)
    check("Continuer l'export ?" in text, "summary: %r" % text)
    screenshot(args, summary, "export-summary-box")
    click(find(summary, "push button", "Oui"))

    save = window(app, "Exporter le deck en PDF")
    type_text(target)
    key("Return")
    started = time.monotonic()

    progress = window(app, "Export en cours...", timeout=30)
    label = find(progress, "label", prefix="Génération du PDF : carte ", timeout=30)
    check(label.name.endswith(" / %d..." % CARDS), "progress label: %r" % label.name)
    find(progress, "push button", "Annuler")
    screenshot(args, progress, "export-progress-window")
    # The main window takes no command meanwhile: its export button does nothing.
    click(find(main, "push button", "Exporter en PDF"))

    # The window keeps up with the export: its label moves on card after card.
    shown = set()

    def finished():
        try:
            shown.add(label.name)
        except Exception:
            pass
        for top in app:
            if top is not None and top.name == "Export réussi":
                return top
        return None
    done = wait_for("the success box", finished, timeout=240)
    print("window export of %d cards: %.1f s, %d progress texts seen"
          % (CARDS, time.monotonic() - started, len(shown)))
    check(len(shown) >= 3, "the progress label hardly moved: %s" % sorted(shown))
    text = " ".join(l.name for l in nodes(done, "label"))
    check("L'exportation du PDF est terminée avec succès !" in text and target in text,
          "success box: %r" % text)
    screenshot(args, done, "export-success-box")
    click(find(done, "push button", "Non"))
    wait_for("the success box to close", lambda: not nodes(app, "dialog"))
    check(len([w for w in app if w is not None and (w.name or "").startswith("Résumé")]) == 0,
          "a second export was started during the first")

    check(sorted(os.listdir(out_folder)) == ["mon-deck.pdf"],
          "files left beside the PDF: %s" % sorted(os.listdir(out_folder)))
    subprocess.run(["qpdf", "--check", target], check=True, capture_output=True)
    reference = os.path.join(session.folder("cli"), "reference.pdf")
    started = time.monotonic()
    session.cli("pdf", deck, reference)
    print("quillory-cli export of the same deck: %.1f s" % (time.monotonic() - started))
    check(filecmp.cmp(target, reference, shallow=False),
          "the window's PDF differs from quillory-cli's")

    # The same export again, over the same file, stopped with "Annuler": the PDF
    # written before is left as it was, and nothing else appears beside it.
    click(find(main, "push button", "Exporter en PDF"))
    click(find(window(app, "Résumé avant export"), "push button", "Oui"))
    window(app, "Exporter le deck en PDF")
    type_text(target)
    key("Return")
    progress = window(app, "Export en cours...", timeout=30)
    find(progress, "label", prefix="Génération du PDF : carte ", timeout=30)
    click(find(progress, "push button", "Annuler"))
    cancelled = window(app, "Export annulé", timeout=60)
    text = " ".join(l.name for l in nodes(cancelled, "label"))
    check("annulé" in text, "cancel box: %r" % text)
    screenshot(args, cancelled, "export-cancelled-box")
    click(find(cancelled, "push button", "OK"))
    wait_for("the progress window to close",
             lambda: not any(w is not None and w.name == "Export en cours..." for w in app))
    check(filecmp.cmp(target, reference, shallow=False),
          "the cancelled export changed the earlier PDF")
    check(sorted(os.listdir(out_folder)) == ["mon-deck.pdf"],
          "files left by the cancelled export: %s" % sorted(os.listdir(out_folder)))


run(test)

"""The print preview as a print dialog on a laptop at 150 % (1920 x 1080): the sheet
large beside the settings panel, sheet 250 of 250 reached by typing it, guides for a
trimmer carried to the paper's edge in a colour, a change undone with Ctrl+Z, and
sheet 7 alone exported again after a jam."""

import filecmp
import json
import os
import subprocess

from PIL import ImageGrab

from quillorygui import (check, click, extents, find, key, nodes, page_is, run,
                         save_through_menu, screenshot, scroll_to, type_text, wait_for,
                         window)

FACES = [("a.png", (200, 40, 40)), ("b.png", (40, 160, 40)), ("c.png", (40, 40, 200))]


def grab(node):
    x, y, w, h = extents(node)
    return ImageGrab.grab(bbox=(x, y, x + w, y + h), xdisplay=os.environ["DISPLAY"])


def test(args, session):
    deck, faces = session.make_deck(FACES)
    # 1500 cards, six to an A4 sheet: 250 sheets.
    with open(deck, encoding="utf-8-sig") as f:
        project = json.load(f)
    project["front_images"] = faces * 500
    with open(deck, "w", encoding="utf-8") as f:
        json.dump(project, f)
    app, main = session.start_with(deck)

    click(find(main, "push button", "Aperçu avant export..."))
    preview = window(app, "Aperçu avant export PDF")
    page_is(preview, 1, 250)
    # The sheet takes the main area: at least half the width, its page half the height.
    sheet = find(preview, None, "Aperçu de la feuille")
    wx, wy, ww, wh = extents(preview)
    sx, sy, sw, sh = extents(sheet)
    check(sw >= ww // 2, "the sheet's area is %d of %d pixels wide" % (sw, ww))
    check(sx + sw <= wx + ww + 2 and sy + sh <= wy + wh + 2,  # rounding at 150 %
          "the sheet %r reaches past the window %r" % ((sx, sy, sw, sh), (wx, wy, ww, wh)))
    screenshot(args, preview, "print-dialog-opened")

    # Sheet 250, typed.
    click(find(preview, "spin button", "Page"))
    key("ctrl+a")
    type_text("250")
    key("Return")
    page_is(preview, 250, 250)
    screenshot(args, preview, "print-dialog-sheet-250")

    # Guides to the edge: the margin above the cards gets the marks' lines.
    export_title = find(preview, "label", "Export")
    before = grab(sheet)
    edge = scroll_to(find(preview, "check box",
                          "Traits jusqu'au bord de la feuille (massicot, rogneuse)"),
                     preview, export_title)
    click(edge)
    wait_for("the guides drawn", lambda: grab(sheet).tobytes() != before.tobytes(), 10)
    screenshot(args, preview, "print-dialog-guides-to-the-edge")

    # A change undone from the keyboard, then done again.
    key("ctrl+z")
    wait_for("the guides gone", lambda: grab(sheet).tobytes() == before.tobytes(), 10)
    key("ctrl+y")
    wait_for("the guides back", lambda: grab(sheet).tobytes() != before.tobytes(), 10)

    # Sheet 7 alone, again, after a jam.
    sheets = find(preview, "text", "Feuilles")
    click(sheets)
    type_text("7")
    click(find(preview, "push button", "Exporter..."))
    summary = window(app, "Résumé avant export")
    click(find(summary, "push button", "Oui"))
    window(app, "Exporter le deck en PDF")
    target = os.path.join(session.folder("sortie"), "feuille7.pdf")
    type_text(target)
    key("Return")
    done = wait_for("the success box", lambda: [
        w for w in app if w is not None and w.name == "Export réussi"] or None, 60)[0]
    screenshot(args, done, "print-dialog-sheet-7-exported")
    click(find(done, "push button", "Non"))
    wait_for("the preview closed", lambda: not nodes(app, prefix="Aperçu avant export PDF",
                                                     role="dialog"))
    pages = subprocess.run(["qpdf", "--show-npages", target], capture_output=True, text=True)
    check(pages.stdout.strip() == "2", "sheet 7 alone gives %r pages" % pages.stdout.strip())
    # The very file the command line writes for sheet 7 of the project as saved.
    save_through_menu(main)
    with open(deck, encoding="utf-8-sig") as f:
        check(json.load(f).get("crop_marks_to_edge") is True, "the guides are not in the project")
    reference = os.path.join(session.folder("sortie"), "reference.pdf")
    session.cli("pdf", deck, reference, "--sheets", "7")
    check(filecmp.cmp(target, reference, shallow=False), "the window's PDF differs from the CLI's")


run(test)

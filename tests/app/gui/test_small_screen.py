"""A new user's first hour on a small screen (1400 x 900, at the scale or font size the
test is given):
the windows fit the screen with their buttons reachable, the preview shows a tall card's
face and back side by side, the hover zoom never covers the half the pointer rests on,
and a card dropped in the gap between two cards lands between them."""

import os
import time

from PIL import Image, ImageGrab

from quillorygui import (centre, check, click, extents, find, key, nodes, run, screenshot,
                         showing, wait_for, window, xdotool)

RED, GREEN, BLUE, BACK = (220, 60, 60), (60, 160, 60), (60, 60, 220), (240, 150, 20)


def screen_size():
    out = os.popen("xdotool getdisplaygeometry").read().split()
    return int(out[0]), int(out[1])


def inside_screen(node, what):
    x, y, w, h = extents(node)
    sw, sh = screen_size()
    check(x >= 0 and y >= 0 and x + w <= sw and y + h <= sh,
          "%s at %d,%d %dx%d reaches past the %dx%d screen" % (what, x, y, w, h, sw, sh))


def card_captions(main):
    return [item.name for item in nodes(main, "list item")
            if item.name[:1].isdigit() and ". " in item.name]


def halves(item):
    """Points on the face and on the back of a card's pair thumbnail, at the top of the
    item, face on the left, whatever the scale."""
    x, y, w, h = extents(item)
    return (x + w // 2 - w * 22 // 100, y + h * 3 // 10), (x + w // 2 + w * 22 // 100, y + h * 3 // 10)


def grab(box):
    return ImageGrab.grab(bbox=box, xdisplay=os.environ["DISPLAY"]).convert("RGB")


def near(colour, expected, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def count(picture, colour):
    return sum(1 for px in picture.getdata() if near(px, colour))


def list_cut_short(combo):
    """Opens the list through its accessible action and compares: Qt widens the opened
    list past the box when the box is too narrow for its longest item. The amount by
    which it does, in screen pixels (0 when the box shows every item whole)."""
    action = combo.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("ShowMenu") if "ShowMenu" in names else 0)
    wait_for("the opened list of " + repr(combo.name),
             lambda: [i for i in nodes(combo, "list item") if showing(i)] or None, 5)
    time.sleep(0.3)
    widest = max(extents(shown)[2] for shown in nodes(combo, "list"))
    key("Escape")
    time.sleep(0.4)
    return max(0, widest - extents(combo)[2])


def in_view(e, area):
    ax, ay, aw, ah = area
    return ax <= e[0] and ay <= e[1] and e[0] + e[2] <= ax + aw and e[1] + e[3] <= ay + ah


def bars_whole(preview):
    """The print preview's controls in view (the settings panel scrolls up and down): each
    list shows its longest item whole and no two controls overlap."""
    window_area = extents(preview)
    # The panel scrolls above its export section, which stays in view: what is under the
    # section's title is scrolled away, not drawn.
    export_x, export_y = extents(find(preview, "label", "Export"))[:2]
    export_names = {"Export", "Feuilles", "Exporter...", "Fermer"}
    controls = [n for role in ("push button", "check box", "combo box", "spin button", "label")
                for n in nodes(preview, role) if n.name or role != "label"]
    placed = [(n, extents(n)) for n in controls]
    def shown(n, e):
        if e[2] <= 0 or e[3] <= 0 or not in_view(e, window_area):
            return False
        return e[0] + e[2] < export_x or n.name in export_names or e[1] + e[3] <= export_y
    placed = [(n, e) for n, e in placed if shown(n, e)]
    check(len(placed) > 20, "only %d controls in view in the print preview" % len(placed))
    for i, (a, (ax, ay, aw, ah)) in enumerate(placed):
        for b, (bx, by, bw, bh) in placed[:i]:
            apart = ax + aw <= bx or bx + bw <= ax or ay + ah <= by or by + bh <= ay
            check(apart, "%r overlaps %r in the print preview" % (a.name, b.name))
    for combo in nodes(preview, "combo box"):
        cut = list_cut_short(combo)
        check(cut <= 2, "the list %r is %d pixels too narrow for its longest item" % (combo.name, cut))
    check(showing(preview), "a list's Escape closed the print preview")


def test(args, session):
    tag = "scale" + os.environ.get("QT_SCALE_FACTOR", "1").replace(".", "_")
    if "QT_FONT_DPI" in os.environ:
        tag = "fontdpi" + os.environ["QT_FONT_DPI"]
    # A tall 70 x 120 mm card with a shared back.
    back = os.path.join(session.folder("deck"), "back.png")
    Image.new("RGB", (700, 1200), BACK).save(back)
    # With registration marks: their row shows every field and the cutter's settings line.
    deck, faces = session.make_deck((("a.png", RED), ("b.png", GREEN), ("c.png", BLUE)),
                                    size=(700, 1200), card_width=70.0, card_height=120.0,
                                    back_image_path=back, registration_marks="3-marks")

    app, main = session.start_with(deck)
    wait_for("the three cards", lambda: card_captions(main) == ["1. a.png", "2. b.png", "3. c.png"])
    inside_screen(main, "the main window")
    for caption in ("Exporter en PDF", "Importer des images...", "Aperçu avant export..."):
        button = find(main, "push button", caption)
        check(showing(button), caption + " is not shown")
        inside_screen(button, caption)

    # The preview pane: the face on the left half, the back on the right, apart.
    face_point, back_point = halves(find(main, "list item", "1. a.png"))
    xdotool("mousemove", "--sync", *face_point)
    xdotool("click", 1)
    xdotool("mousemove", "--sync", 2, 2)
    time.sleep(0.6)
    pane = find(main, "canvas", "Aperçu de la carte", timeout=5) if nodes(
        main, "canvas", "Aperçu de la carte") else find(main, None, "Aperçu de la carte")
    screenshot(args, main, "small-screen-preview-" + tag)
    px, py, pw, ph = extents(pane)
    left, right = grab((px, py, px + pw // 2, py + ph)), grab((px + pw // 2, py, px + pw, py + ph))
    check(count(left, RED) > 500 and count(left, BACK) == 0,
          "the face is not alone in its half (pane at %d,%d %dx%d)" % (px, py, pw, ph))
    check(count(right, BACK) > 500 and count(right, RED) == 0, "the back is not alone in its half")

    # Resting on a back half: the zoom shows beside the list, and a right-click there
    # opens the back's menu (its first line asks for a custom back).
    face_point, back_point = halves(find(main, "list item", "2. b.png"))
    xdotool("mousemove", "--sync", *back_point)
    time.sleep(0.8)
    full = grab((0, 0) + screen_size())
    full.save(os.path.join(args.shots, "small-screen-hover-back-" + tag + ".png"))
    check(near(full.getpixel(back_point), BACK),
          "something covers the back half under the pointer: %s" % (full.getpixel(back_point),))
    # The zoom never takes the focus: typing while it shows still goes to the search
    # field the user clicked ("." is in every file name, so the list stays whole).
    search = find(main, "text", "Rechercher par nom de fichier")
    sx, sy, sw, sh = extents(search)
    xdotool("mousemove", "--sync", sx + sw // 2, sy + sh // 2)
    xdotool("click", 1)
    time.sleep(0.6)
    unzoomed = count(grab((0, 0) + screen_size()), BACK)
    xdotool("mousemove", "--sync", *back_point)
    time.sleep(0.8)
    check(count(grab((0, 0) + screen_size()), BACK) > unzoomed + 10000,
          "the zoom does not show over the back half")
    key("period")
    wait_for("the typed text in the search field",
             lambda: search.queryText().getText(0, -1) == ".", timeout=5)
    key("BackSpace")
    wait_for("the search field emptied", lambda: search.queryText().getText(0, -1) == "", timeout=5)
    xdotool("click", 3)
    time.sleep(0.6)
    key("Down")
    key("Return")
    dialog = window(app, "Choisir le dos personnalisé de cette carte")
    key("Escape")
    wait_for("the file dialog closed", lambda: not [w for w in app if w is not None and (
        w.name or "").startswith("Choisir le dos")])

    # A double-click on the back half opens the crop editor on that back, within the screen.
    xdotool("mousemove", "--sync", *back_point)
    time.sleep(0.6)
    xdotool("click", "--repeat", 2, "--delay", 80, 1)
    editor = window(app, "Recadrage / Marges - Dos (back.png)")
    time.sleep(0.5)
    inside_screen(editor, "the crop editor")
    for caption in ("Appliquer à ce dos", "Annuler"):
        inside_screen(find(editor, "push button", caption), "the crop editor's " + caption)
    screenshot(args, editor, "small-screen-crop-editor-" + tag)
    key("Escape")

    # The print preview and the template manager fit the screen too.
    xdotool("mousemove", "--sync", *(c // 2 for c in screen_size()))
    button = find(main, "push button", "Aperçu avant export...")
    x, y, w, h = extents(button)
    xdotool("mousemove", "--sync", x + w // 2, y + h // 2)
    xdotool("click", 1)
    preview = window(app, "Aperçu avant export PDF")
    time.sleep(1.0)
    sw, sh = screen_size()
    grab((0, 0, sw, sh)).save(os.path.join(args.shots, "small-screen-print-preview-full-" + tag + ".png"))
    inside_screen(preview, "the print preview")
    # The cutting section is among the controls checked whole and apart.
    for role, caption in (("label", "Repères pour machine de découpe"), ("label", "Côté"),
                          ("label", "Carré (mm)"), ("push button", "Page de test de découpe...")):
        find(preview, role, caption, timeout=5)
    find(preview, "label", prefix="À régler dans le logiciel de découpe", timeout=5)
    bars_whole(preview)
    close = find(preview, "push button", "Fermer")
    inside_screen(close, "the print preview's Fermer")
    screenshot(args, preview, "small-screen-print-preview-" + tag)
    x, y, w, h = extents(close)
    xdotool("mousemove", "--sync", x + w // 2, y + h // 2)
    xdotool("click", 1)
    wait_for("the print preview closed", lambda: not [w for w in app if w is not None and (
        w.name or "").startswith("Aperçu avant export PDF")])

    key("alt+g")  # nothing, unless the menu has an accelerator
    menu = find(main, "menu item", "Gabarits") if nodes(main, "menu item", "Gabarits") else find(
        main, None, "Gabarits")
    x, y, w, h = extents(menu)
    xdotool("mousemove", "--sync", x + w // 2, y + h // 2)
    xdotool("click", 1)
    manager = window(app, "Gestion des gabarits")
    time.sleep(0.5)
    inside_screen(manager, "the template manager")
    screenshot(args, manager, "small-screen-template-manager-" + tag)
    # "Fermer" closes it as the title bar's button does; on a small screen it is reached
    # by scrolling the form, as every other control.
    close = find(manager, "push button", "Fermer")
    check(showing(close), "the template manager's Fermer is not shown")
    mx, my, mw, mh = extents(manager)
    cx, cy = centre(close)
    if mx <= cx < mx + mw and my <= cy < my + mh:
        click(close)
    else:  # scrolled out of view: pressed as a screen reader does
        close.queryAction().doAction(0)
    wait_for("the template manager closed", lambda: not [w for w in app if w is not None and (
        w.name or "").startswith("Gestion des gabarits")])

    # A card dropped in the gap between two cards lands between them; the place is marked.
    one = find(main, "list item", "1. a.png")
    two, three = find(main, "list item", "2. b.png"), find(main, "list item", "3. c.png")
    (x0, y0), _ = halves(one)
    x2, y2, w2, h2 = extents(two)
    x3, y3, w3, h3 = extents(three)
    if abs(y2 - y3) < 3:  # side by side
        gap = ((x2 + w2 + x3) // 2, y3 + h3 // 2)
    else:
        gap = (x3 + w3 // 2, (y2 + h2 + y3) // 2)
    xdotool("mousemove", "--sync", x0, y0)
    xdotool("mousedown", 1)
    for i in range(1, 13):
        xdotool("mousemove", "--sync", x0 + (gap[0] - x0) * i // 12, y0 + (gap[1] - y0) * i // 12)
        time.sleep(0.05)
    time.sleep(0.4)
    sw, sh = screen_size()
    grab((0, 0, sw, sh)).save(
        os.path.join(args.shots, "small-screen-drop-indicator-" + tag + ".png"))
    xdotool("mouseup", 1)
    wait_for("the card between the two others (now %s)" % card_captions(main),
             lambda: card_captions(main) == ["1. b.png", "2. a.png", "3. c.png"])
    screenshot(args, main, "small-screen-after-drop-" + tag)


run(test)

"""Under a window manager, the window opens where it was closed: run after run it
keeps its place and size instead of creeping down by its title bar."""

import subprocess
import time

from quillorygui import check, extents, key, run, wait_for, window


def start_window_manager():
    manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    wait_for("the window manager", lambda: b"_NET_SUPPORTING_WM_CHECK(WINDOW)" in subprocess.run(
        ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True).stdout)
    return manager


def one_run(session):
    app = session.start()
    main = window(app, "Quillory - Sans titre")
    time.sleep(1.0)  # the window manager has framed and placed it
    place = extents(main)
    key("alt+F4")  # the window manager's close request
    wait_for("the program to end", lambda: session.process.poll() is not None)
    check(session.process.returncode == 0, "the program ended with %d" % session.process.returncode)
    return place


def test(args, session):
    manager = start_window_manager()
    try:
        places = [one_run(session) for _ in range(3)]
    finally:
        manager.terminate()
    check(places[0] == places[1] == places[2],
          "the window moved between runs: %s" % places)


run(test)

"""Reads the reader's accessibility tree from outside its process, as a screen reader does.

Usage: accessibility_tree.py PID
Checks the sample guide's window: the toolbar and title bar buttons by name, no hidden button
shown, the find bar's controls once the Find button is pressed through its accessible action,
the search box's once Ctrl+Shift+F opens it, and the start page's heading and link inside the page's document. Waits for each with a
time-out; prints the tree on failure.
"""
import subprocess
import sys
import time

import pyatspi

TIMEOUT = 90
TOOLBAR = {"Previous", "Next", "Contents", "Text size", "Print", "Find", "About", "Back",
           "Forward", "Close"}
TITLE_BAR = {"Minimise", "Maximise", "Close"}
FIND_BAR = {("text", "Search text"), ("push button", "Previous match"),
            ("push button", "Next match"), ("check box", "Match case"),
            ("push button", "Close find bar")}
SEARCH_BOX = {("text", "Search the publication"), ("push button", "Close search box")}
SEARCH_RESULTS = ("list", "Search results")
HEADING = "Making a publication with Folivra"
LINK = "What is a publication"


def descends(process, ancestor):
    """True when the process is the ancestor or was started by it (a publication's front
    program may start the reader as its child)."""
    while process > 1:
        if process == ancestor:
            return True
        try:
            with open(f"/proc/{process}/stat") as stat:
                process = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            return False
    return False


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and descends(app.get_process_id(), pid):
                return app
        except Exception:  # an application that is going away
            continue
    return None


def nodes(root, path=()):
    """Every node under root with its role name, name, showing state and ancestors' names."""
    try:
        role = root.getRoleName()
        name = root.name or ""
        showing = root.getState().contains(pyatspi.STATE_SHOWING)
        count = root.childCount
    except Exception:
        return
    yield root, role, name, showing, path
    for i in range(min(count, 2000)):
        try:
            child = root.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from nodes(child, path + ((role, name),))


def shown_buttons(app, under):
    return [name for _, role, name, showing, path in nodes(app)
            if role == "push button" and showing and any(n == under for _, n in path)]


def wait(what, check):
    deadline = time.monotonic() + TIMEOUT
    while True:
        result = check()
        if result is True:
            return
        if time.monotonic() > deadline:
            raise SystemExit(f"FAIL: {what}: {result}")
        time.sleep(0.3)


def main():
    pid = int(sys.argv[1])
    app = None

    def found():
        nonlocal app
        app = application(pid)
        return True if app is not None else "the reader is not on the accessibility bus"

    wait("application", found)

    def toolbar():
        names = shown_buttons(app, "Toolbar")
        return True if sorted(names) == sorted(TOOLBAR) else f"toolbar buttons shown: {names}"

    wait("toolbar", toolbar)

    def title_bar():
        names = set(shown_buttons(app, "Title bar"))
        return True if names == TITLE_BAR else f"title bar buttons shown: {names}"

    wait("title bar", title_bar)

    def named():
        unnamed = [path for _, role, name, showing, path in nodes(app)
                   if showing and role in ("push button", "check box", "text") and not name]
        return True if not unnamed else f"unnamed controls shown, inside {unnamed}"

    wait("every shown control named", named)

    def page():
        for node, role, name, _, _ in nodes(app):
            if role != "document web":
                continue
            inside = [(r, n) for _, r, n, _, _ in nodes(node)]
            heading = ("heading", HEADING) in inside
            link = ("link", LINK) in inside
            if heading and link:
                return True
            return f"document '{name}' without its heading or link: {inside[:40]}"
        return "no document web"

    wait("page content", page)

    find = [node for node, role, name, showing, path in nodes(app)
            if role == "push button" and name == "Find" and showing
            and any(n == "Toolbar" for _, n in path)]
    action = find[0].queryAction()
    press = [i for i in range(action.nActions) if action.getName(i) in ("Press", "press", "click")]
    if not press:
        raise SystemExit("FAIL: the Find button has no press action")
    action.doAction(press[0])

    def find_bar():
        shown = {(role, name) for _, role, name, showing, _ in nodes(app) if showing}
        missing = FIND_BAR - shown
        return True if not missing else f"find bar controls missing: {missing}"

    wait("find bar", find_bar)

    # The search box, opened by its key in the reader's window, and its result list once a word
    # is typed.
    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                              str(app.get_process_id())],
                             capture_output=True, text=True).stdout.split()
    if not windows:
        raise SystemExit("FAIL: no window of the reader for the search key")
    subprocess.run(["xdotool", "windowfocus", "--sync", windows[0], "key", "ctrl+shift+f"],
                   check=True)

    def search_box():
        shown = {(role, name) for _, role, name, showing, _ in nodes(app) if showing}
        missing = SEARCH_BOX - shown
        return True if not missing else f"search box controls missing: {missing}"

    wait("search box", search_box)
    subprocess.run(["xdotool", "type", "--delay", "50", "publication"], check=True)

    def search_results():
        for _, role, name, showing, _ in nodes(app):
            if (role, name) == SEARCH_RESULTS and showing:
                return True
        return "no search results shown"

    wait("search results", search_results)
    print("accessibility tree: ok")


if __name__ == "__main__":
    main()

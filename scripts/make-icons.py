#!/usr/bin/env python3
"""Composes the toolbar's 89 icons, in the index order of the toolbar format, from the Tabler
icon set (MIT licence), fetched from npm at a pinned version and checked against its digest.

    scripts/make-icons.py            writes resources/icons/NN.svg, LICENSE and icons.qrc

Each icon is one or more layers of Tabler pictures: outline pictures are stroked and filled
ones filled in the layer's colour, and a badge is a smaller picture on a white disc at the
bottom right. Run it again only to change the set; the output is committed.
"""
import base64
import hashlib
import io
import pathlib
import re
import subprocess
import sys
import tarfile
import tempfile

PACKAGE = "@tabler/icons"
VERSION = "3.56.0"
INTEGRITY = ("sha512-kQ5lou/qy7PxE6DekLxGWC/DV9F2OXEwDBQ/RhSc7NbB/XvZijZBLFGLHvPJRcKabqjKgCk"
             "R3VhbasZe1eaM9w==")

BLUE, GREEN, ORANGE, RED = "#1f6fd1", "#2e9a44", "#ee8a17", "#d42a2a"
DARK, YELLOW, BROWN = "#34495e", "#e8b400", "#8a5a2b"

O, F = "outline", "filled"
# A layer: (style, Tabler name, colour) or (style, name, colour, "badge").
I_MARK = ("raw", '<path d="M12 8h.01"/><path d="M11 11h1v5h1"/>', BLUE)
ICONS = [
    [(O, "help-square", BLUE)],                                   # 0
    [(O, "message-circle", BLUE), I_MARK],                        # 1
    [(O, "at", BLUE)],                                            # 2
    [(O, "file-info", BLUE)],                                     # 3
    [(F, "help-circle", BLUE)],                                   # 4
    [(F, "help-circle", GREEN)],                                  # 5
    [(O, "world-question", BLUE)],                                # 6
    [(F, "alert-circle", BLUE)],                                  # 7
    [(O, "message-2-question", BLUE), (O, "message-2-exclamation", ORANGE, "badge")],  # 8
    [(O, "arrow-back-up", BLUE)],                                 # 9
    [(O, "arrow-down", BLUE)], [(O, "arrow-down", GREEN)],        # 10, 11
    [(O, "arrow-left", BLUE)], [(O, "arrow-left", GREEN)],        # 12, 13
    [(O, "arrow-right", BLUE)], [(O, "arrow-right", GREEN)],      # 14, 15
    [(O, "arrow-up", BLUE)], [(O, "arrow-up", GREEN)],            # 16, 17
    [(F, "player-skip-back", BLUE)],                              # 18 skip to start
    [(F, "player-skip-forward", BLUE)],                           # 19 skip to end
    [(F, "player-track-next", BLUE)],                             # 20 fast forward
    [(F, "player-pause", BLUE)],                                  # 21
    [(F, "player-play", BLUE)],                                   # 22
    [(F, "player-track-prev", BLUE)],                             # 23 rewind
    [(O, "chevron-left-pipe", BLUE)],                             # 24 step back
    [(O, "chevron-right-pipe", BLUE)],                            # 25 step forward
    [(F, "square", BLUE)], [(F, "square", RED)],                  # 26, 27
]
CIRCLE_ARROWS = [("down", BLUE), ("down", GREEN), ("down-left", BLUE), ("down-left", GREEN),
                 ("down-left", ORANGE), ("down", ORANGE), ("down-right", BLUE),
                 ("down-right", GREEN), ("down-right", ORANGE), ("left", BLUE), ("left", GREEN),
                 ("left", ORANGE), ("right", BLUE), ("right", GREEN), ("right", ORANGE),
                 ("up", BLUE), ("up", GREEN), ("up-left", BLUE), ("up-left", GREEN),
                 ("up-left", ORANGE), ("up", ORANGE), ("up-right", BLUE), ("up-right", GREEN),
                 ("up-right", ORANGE)]
ICONS += [[(F, "circle-arrow-" + d, c)] for d, c in CIRCLE_ARROWS]  # 28 to 51
ICONS += [[(O, name, BLUE)] for name in (                          # 52 to 59
    "chevrons-down", "chevron-down", "chevrons-left", "chevron-left", "chevrons-right",
    "chevron-right", "chevrons-up", "chevron-up")]
ICONS += [
    [(O, "arrow-forward-up", BLUE)],                              # 60
    [(O, "text-size", DARK)],                                     # 61
    [(O, "printer", DARK)],                                       # 62
    [(O, "refresh", [GREEN, RED])],                               # 63 one colour per arrow
    [(O, "files", DARK), (O, "refresh", GREEN, "badge")],         # 64
    [(O, "recycle", GREEN)],                                      # 65
    [(O, "reload", BLUE)],                                        # 66
    [(F, "alert-triangle", YELLOW)],                              # 67
    [(O, "clipboard-text", BROWN)],                               # 68
    [(O, "writing", DARK)],                                       # 69
    [(O, "note", YELLOW), (O, "pencil", DARK, "badge")],          # 70
    [(O, "file-pencil", DARK)],                                   # 71
    [(O, "file-lock", DARK)],                                     # 72
    [(O, "file-alert", ORANGE)],                                  # 73
    [(O, "notebook", BLUE), (O, "pencil", DARK, "badge")],        # 74
    [(O, "notebook", BLUE)],                                      # 75
    [(O, "file-text", DARK), (O, "lock", ORANGE, "badge")],       # 76
    [(O, "search", DARK)],                                        # 77
    [(O, "file", DARK), (O, "binoculars", BLUE, "badge")],        # 78
    [(O, "file-search", DARK)],                                   # 79
    [(O, "binoculars", DARK)],                                    # 80
    [(O, "binoculars", DARK), (O, "arrow-right", GREEN, "badge")],  # 81
    [(O, "file-text", DARK), (O, "binoculars", BLUE, "badge")],   # 82
    [(F, "octagon", RED), ("raw", '<path d="M8 12h8"/>', "#ffffff")],  # 83 stop sign
    [(O, "x", RED)],                                              # 84
    [(F, "circle-x", RED)],                                       # 85
    [(O, "file", DARK), (F, "octagon", RED, "badge")],            # 86
    [(F, "square-x", RED)],                                       # 87
    [(F, "circle-minus", RED)],                                   # 88
]
assert len(ICONS) == 89, len(ICONS)

SVG_OPEN = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" '
            'viewBox="0 0 24 24">\n')
STROKE = 'fill="none" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"'


def fetch_set(folder):
    subprocess.run(["npm", "pack", "--silent", f"{PACKAGE}@{VERSION}"], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL)
    archive = next(pathlib.Path(folder).glob("*.tgz")).read_bytes()
    digest = "sha512-" + base64.b64encode(hashlib.sha512(archive).digest()).decode()
    if digest != INTEGRITY:
        sys.exit(f"{PACKAGE}@{VERSION}: digest {digest} is not the pinned {INTEGRITY}")
    return tarfile.open(fileobj=io.BytesIO(archive))


def shapes(tar, style, name):
    text = tar.extractfile(f"package/icons/{style}/{name}.svg").read().decode()
    body = text[text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
    body = body.replace('<path stroke="none" d="M0 0h24v24H0z" fill="none" />', "")
    return [s.strip() for s in re.findall(r"<[^>]+/>", body)]


def layer(tar, layer_def):
    style, name, colour = layer_def[:3]
    if style == "raw":
        inner = [name]
        style = O
    else:
        inner = shapes(tar, style, name)
    colours = colour if isinstance(colour, list) else [colour] * len(inner)
    paint = (lambda c: f'stroke="{c}" {STROKE}') if style == O else (
        lambda c: f'fill="{c}" stroke="none"')
    group = "".join(f'<g {paint(colours[min(i, len(colours) - 1)])}>{s}</g>'
                    for i, s in enumerate(inner))
    if len(layer_def) > 3:  # a badge at the bottom right, on a white disc
        return ('<g transform="translate(10.5 10.5) scale(0.56)">'
                f'<circle cx="12" cy="12" r="12" fill="#ffffff"/>{group}</g>')
    return group


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    out = root / "resources" / "icons"
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        tar = fetch_set(folder)
        for index, layers in enumerate(ICONS):
            body = "\n".join(layer(tar, layer_def) for layer_def in layers)
            (out / f"{index:02d}.svg").write_text(SVG_OPEN + body + "\n</svg>\n")
        licence = tar.extractfile("package/LICENSE").read().decode()
    (out / "LICENSE").write_text(
        f"The toolbar icons are composed from Tabler Icons {VERSION} "
        f"(npm {PACKAGE}, {INTEGRITY}) by scripts/make-icons.py.\n\n" + licence)
    files = "\n".join(f'    <file alias="{i:02d}.svg">icons/{i:02d}.svg</file>'
                      for i in range(len(ICONS)))
    (root / "resources" / "icons.qrc").write_text(
        '<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/icons">\n' + files +
        "\n  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()

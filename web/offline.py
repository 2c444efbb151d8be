#!/usr/bin/env python3
"""Makes the built page one a browser keeps: writes its web app manifest, its
tumbla.html and its service worker, all naming this build's files by a hash
of their content.

    web/offline.py SOURCE_FOLDER PAGE_FOLDER

SOURCE_FOLDER holds the templates (tumbla.html, service_worker.js); PAGE_FOLDER
the built files (the program, its data, the style sheet and the icons). Every
address the page asks for carries ?v=VERSION, VERSION being a hash of every
file of the page, and the service worker keeps the files of one version in a
cache of that name: a page is always served one build's files, never a mix,
and a new build makes a new worker, which the browser installs on the next
visit.
"""
import hashlib
import json
import os
import sys

# The files the page loads, besides tumbla.html and the worker.
FILES = [
    "tumbla.js",
    "tumbla.wasm",
    "tumbla.data",
    "tumbla.sounds",
    "tumbla.css",
    "tumbla.png",
    "tumbla-192.png",
    "tumbla-512.png",
]
# The page's colour, behind the game and in the browser's own bars.
COLOUR = "#3a6ea5"


def manifest(version):
    return json.dumps(
        {
            "name": "Tumbla",
            "short_name": "Tumbla",
            "description": "Clear the board by clicking groups of two or more touching fruit of one kind.",
            "start_url": "tumbla.html",
            "scope": "./",
            "display": "standalone",
            "background_color": COLOUR,
            "theme_color": COLOUR,
            "icons": [
                {"src": f"tumbla-{size}.png?v={version}", "sizes": f"{size}x{size}",
                 "type": "image/png", "purpose": "any"}
                for size in (192, 512)
            ],
        },
        indent=2,
    ) + "\n"


def write_if_changed(path, text):
    """Leaves the file (and its time) alone when it already says this."""
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    source, page = sys.argv[1], sys.argv[2]
    with open(os.path.join(source, "tumbla.html"), encoding="utf-8") as f:
        html = f.read()
    with open(os.path.join(source, "service_worker.js"), encoding="utf-8") as f:
        worker = f.read()

    digest = hashlib.sha256()
    for name in FILES:
        with open(os.path.join(page, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read() + b"\0")
    digest.update(html.encode() + worker.encode() + manifest("").encode())
    version = digest.hexdigest()[:16]

    kept = [f"{name}?v={version}" for name in FILES + ["tumbla.webmanifest"]]
    write_if_changed(os.path.join(page, "tumbla.webmanifest"), manifest(version))
    write_if_changed(os.path.join(page, "tumbla.html"), html.replace("@VERSION@", version))
    write_if_changed(
        os.path.join(page, "service_worker.js"),
        worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(["tumbla.html"] + kept)),
    )
    return 0


if __name__ == "__main__":
    sys.exit(main())

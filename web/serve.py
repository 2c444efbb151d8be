#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 only, gzip-compressed where the browser
accepts it, as a web server would in front of the page.

    web/serve.py [--port N] [--base /SOME/PATH/] FOLDER

Prints the page's address on its first line (with --port 0, the port the
system chose), then serves until stopped. With --base the folder is served
under that path, as a project's site serves it from a folder of its own, and
nothing outside it is found.
"""
import argparse
import gzip
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".sounds": "application/octet-stream",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    compressed = {}  # path -> (mtime, gzip bytes)
    base = "/"

    def do_GET(self):
        if not self.path.startswith(self.base):
            self.send_error(404, "Not found")
            return
        path = self.translate_path("/" + self.path[len(self.base):])
        kind = TYPES.get(os.path.splitext(path)[1])
        if kind is None or not os.path.isfile(path):
            self.send_error(404, "Not found")
            return
        stat = os.stat(path)
        tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}"'
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return
        with open(path, "rb") as f:
            body = f.read()
        encoding = None
        if kind != "image/png" and "gzip" in self.headers.get("Accept-Encoding", ""):
            mtime = os.path.getmtime(path)
            cached = self.compressed.get(path)
            if not cached or cached[0] != mtime:
                cached = (mtime, gzip.compress(body, 9))
                self.compressed[path] = cached
            body = cached[1]
            encoding = "gzip"
        self.send_response(200)
        self.send_header("Content-Type", kind)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        pass

    def handle(self):
        # A browser that closes a tab mid-transfer is no error of the page's.
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--base", default="/")
    parser.add_argument("folder")
    options = parser.parse_args()
    folder = os.path.abspath(options.folder)
    base = "/" + options.base.strip("/") + "/" if options.base.strip("/") else "/"
    PageHandler.base = base
    handler = lambda *a, **k: PageHandler(*a, directory=folder, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}{base}tumbla.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

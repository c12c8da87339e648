#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 with precompressed files.

A request for NAME is answered from NAME.gz with "Content-Encoding: gzip" when the browser
accepts gzip and the compressed copy is there (scripts/web.sh writes them), else from NAME.
Only files inside the served folder are answered.
"""
import argparse
import functools
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html; charset=utf-8",
         ".data": "application/octet-stream", ".json": "application/json", ".png": "image/png"}


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "millrace.html")
        root = os.path.realpath(self.directory)
        real = os.path.realpath(path)
        if os.path.commonpath([root, real]) != root or not os.path.isfile(real):
            self.send_error(404, "not found")
            return None
        gz = real + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        use_gz = accepts and os.path.isfile(gz)
        try:
            f = open(gz if use_gz else real, "rb")
        except OSError:
            self.send_error(404, "not found")
            return None
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(real)[1], "application/octet-stream"))
        if use_gz:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(size))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f

    def log_message(self, fmt, *args):
        if os.environ.get("MILLRACE_WEB_LOG"):
            super().log_message(fmt, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8000)
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print(f"web: the game is on http://127.0.0.1:{args.port}/ (Ctrl+C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

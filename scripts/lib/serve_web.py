#!/usr/bin/env python3
"""Serves the browser build's folder on 127.0.0.1.

    serve_web.py FOLDER PORT [--not-isolated]

Every answer carries the headers that make the page cross-origin isolated
(so that the browser lets it share memory between threads: the page then
loads the threaded build), unless --not-isolated; the program's files go
gzip-compressed to a client that accepts it. Compressed
files are kept in memory while they stay as they are on disk.
"""
import gzip
import http.server
import io
import os
import sys
import threading

COMPRESSED = ('.wasm', '.js', '.data', '.html')
TYPES = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream',
         '.html': 'text/html'}


def accepts_gzip(header):
    """Whether an Accept-Encoding header takes gzip: named or by *, not with q=0."""
    weights = {}
    for part in (header or '').split(','):
        name, _, parameters = part.partition(';')
        weight = 1.0
        for parameter in parameters.split(';'):
            key, _, value = parameter.partition('=')
            if key.strip().lower() == 'q':
                try:
                    weight = float(value)
                except ValueError:
                    weight = 0.0
        weights[name.strip().lower()] = weight
    return weights.get('gzip', weights.get('*', 0.0)) > 0


class Compressed:
    """The gzip bytes of each file, by path, with the size and time they were made from."""

    def __init__(self):
        self.lock = threading.Lock()
        self.files = {}

    def get(self, path):
        status = os.stat(path)
        key = (status.st_size, status.st_mtime_ns)
        with self.lock:
            held = self.files.get(path)
            if held and held[0] == key:
                return held[1]
        with open(path, 'rb') as file:
            body = gzip.compress(file.read(), compresslevel=6, mtime=0)
        with self.lock:
            self.files[path] = (key, body)
        return body


compressed = Compressed()


class Handler(http.server.SimpleHTTPRequestHandler):
    isolated = True

    def end_headers(self):
        if self.isolated:
            self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
            self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        super().end_headers()

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], super().guess_type(path))

    def send_head(self):
        path = self.translate_path(self.path)
        if (not path.endswith(COMPRESSED) or not os.path.isfile(path) or
                not accepts_gzip(self.headers.get('Accept-Encoding'))):
            return super().send_head()
        try:
            body = compressed.get(path)
        except OSError:
            self.send_error(404, 'File not found')
            return None
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        return io.BytesIO(body)

    def log_message(self, format, *args):  # pylint: disable=redefined-builtin
        sys.stderr.write('%s %s\n' % (self.address_string(), format % args))


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ['--not-isolated']):
        sys.stderr.write('usage: serve_web.py FOLDER PORT [--not-isolated]\n')
        return 2
    folder, port = sys.argv[1], int(sys.argv[2])
    Handler.isolated = len(sys.argv) == 3
    handler = lambda *args, **kwargs: Handler(*args, directory=folder, **kwargs)
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
        server.serve_forever()
    return 0


if __name__ == '__main__':
    sys.exit(main())

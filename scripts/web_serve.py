#!/usr/bin/env python3
"""Serves the browser build (scripts/web serve): the right MIME types, gzip for whoever accepts it,
and the addresses to open on a phone of the same network; over HTTPS when given a certificate and
its key (a phone's browser offers the share sheet, the clipboard and the sealed secrets key only to
a page from https://, or from this computer's own localhost).
Usage: web_serve.py FOLDER PORT [CERT KEY]"""
import gzip
import http.server
import os
import socket
import ssl
import sys
from functools import partial

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".cfg": "text/plain; charset=utf-8",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    compressed = {}  # path -> (mtime, gzip bytes)

    def do_GET(self):
        path = self.translate_path(self.path.split("?", 1)[0])
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        if not os.path.isfile(path) or ext not in TYPES:
            self.send_error(404, "Not found")
            return
        mtime = os.path.getmtime(path)
        with open(path, "rb") as f:
            body = f.read()
        encoding = None
        if "gzip" in self.headers.get("Accept-Encoding", "") and len(body) > 512:
            cached = self.compressed.get(path)
            if not cached or cached[0] != mtime:
                cached = (mtime, gzip.compress(body, 6))
                self.compressed[path] = cached
            body, encoding = cached[1], "gzip"
        self.send_response(200)
        self.send_header("Content-Type", TYPES[ext])
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        if encoding:
            self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        self.wfile.write(body)

    def do_HEAD(self):
        self.send_error(405, "Only GET")

    def log_message(self, fmt, *args):
        if os.environ.get("LUDO_WEB_QUIET") != "1":
            super().log_message(fmt, *args)


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A plain http:// request to the https:// port, or a client gone mid-handshake: one line.
        e = sys.exc_info()[1]
        if isinstance(e, (ssl.SSLError, ConnectionError)):
            if os.environ.get("LUDO_WEB_QUIET") != "1":
                print(f"{client_address[0]}: {e}", file=sys.stderr, flush=True)
            return
        super().handle_error(request, client_address)


def lan_addresses():
    found = []
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))  # no packet is sent: this only picks the outgoing interface
            found.append(s.getsockname()[0])
    except OSError:
        pass
    return [a for a in found if not a.startswith("127.")]


def main():
    if len(sys.argv) not in (3, 5):
        sys.exit("usage: web_serve.py FOLDER PORT [CERT KEY]")
    folder, port = sys.argv[1], int(sys.argv[2])
    server = Server(("", port), partial(Handler, directory=folder))
    scheme = "http"
    if len(sys.argv) == 5:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.minimum_version = ssl.TLSVersion.TLSv1_2
        try:
            tls.load_cert_chain(sys.argv[3], sys.argv[4])
        except (OSError, ssl.SSLError) as e:
            sys.exit(f"web_serve.py: the certificate {sys.argv[3]} and key {sys.argv[4]} cannot be used: {e}")
        # The handshake runs in each request's own thread: a slow client does not hold up the others.
        server.socket = tls.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
        scheme = "https"
    port = server.server_address[1]
    print(f"Serving {folder} on port {port}.", flush=True)
    print(f"  On this computer: {scheme}://localhost:{port}/", flush=True)
    for a in lan_addresses():
        print(f"  On a phone of the same network: {scheme}://{a}:{port}/", flush=True)
    ws = "wss" if scheme == "https" else "ws"
    print(f"  Add ?server={ws}://HOST:PORT to play online through a ludo-server.", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

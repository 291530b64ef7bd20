#!/usr/bin/env python3
"""The browser build's page: put together for serving, and served.

    web-page.py assemble BUILD_DIR OUT_DIR [--stamp TEXT]
        Copies the page's files (and only those) from a web build into
        OUT_DIR: the game's script, wasm and data named by their content's
        hash (so a browser may keep them for good and two versions never
        mix), index.html told those names and its version, the service
        worker told the version and the files to keep, the manifest and the
        icons. Each file that compresses is also written precompressed
        (.gz, and .br where the brotli tool is installed). Prints what a
        phone downloads. --stamp adds TEXT to the version (a test's "new
        version" of the same build).

    web-page.py serve DIR [--port N] [--bind ADDRESS] [--log]
        Serves the files of DIR and nothing else, each in the best encoding
        the browser accepts (brotli, gzip, none), with its type, length,
        caching and a validator. --port 0 picks a free port; the first line
        printed names the address. --log prints one line per response
        (method, path, status, encoding, bytes).
"""
import argparse
import gzip
import hashlib
import http.server
import json
import os
import re
import shutil
import socketserver
import subprocess
import sys

NAMED = ("cranetruck.js", "cranetruck.wasm", "cranetruck.data")
PLAIN = ("manifest.webmanifest", "icon-192.png", "icon-512.png", "icon-maskable-512.png")
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}
# Already compressed: nothing to gain.
STORED = (".png",)


def digest(data, length=10):
    return hashlib.sha256(data).hexdigest()[:length]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def compress(path, brotli):
    """Writes path.gz (and path.br) when smaller than path; returns the sizes."""
    data = read(path)
    sizes = {"raw": len(data), "gz": len(data), "br": len(data)}
    if path.endswith(STORED):
        return sizes
    packed = gzip.compress(data, compresslevel=9, mtime=0)
    if len(packed) < len(data):
        with open(path + ".gz", "wb") as f:
            f.write(packed)
        sizes["gz"] = len(packed)
    sizes["br"] = sizes["gz"]
    if brotli:
        subprocess.run([brotli, "--best", "--force", "--output=" + path + ".br", path], check=True)
        size = os.path.getsize(path + ".br")
        if size < sizes["gz"]:
            sizes["br"] = size
        else:
            os.remove(path + ".br")
    return sizes


def assemble(build, out, stamp):
    missing = [f for f in NAMED + PLAIN + ("index.html", "sw.js") if not os.path.isfile(os.path.join(build, f))]
    if missing:
        sys.exit("web-page.py: %s has no %s: build the page first" % (build, ", ".join(missing)))
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    names = {}
    for name in NAMED:
        data = read(os.path.join(build, name))
        stem, ext = os.path.splitext(name)
        names[name] = "%s.%s%s" % (stem, digest(data), ext)
        with open(os.path.join(out, names[name]), "wb") as f:
            f.write(data)
    for name in PLAIN:
        shutil.copyfile(os.path.join(build, name), os.path.join(out, name))

    version_source = json.dumps(names, sort_keys=True).encode() + stamp.encode()
    for name in PLAIN + ("index.html", "sw.js"):
        version_source += read(os.path.join(build, name))
    version = digest(version_source, 12)

    page = read(os.path.join(build, "index.html")).decode()
    filled = "var page = %s;" % json.dumps({"version": version, "files": names}, sort_keys=True)
    page, count = re.subn(r"var page = \{ version: '', files: \{\} \};", lambda m: filled, page)
    if count != 1:
        sys.exit("web-page.py: index.html has no 'var page = { version: '', files: {} };' line to fill in")
    with open(os.path.join(out, "index.html"), "w") as f:
        f.write(page)

    kept = ["index.html"] + [names[n] for n in NAMED] + list(PLAIN)
    worker = read(os.path.join(build, "sw.js")).decode()
    worker = worker.replace("'@VERSION@'", json.dumps(version)).replace("['@FILES@']", json.dumps(kept))
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(worker)

    brotli = shutil.which("brotli")
    sizes = {name: compress(os.path.join(out, name), brotli) for name in sorted(os.listdir(out))}
    total = {k: sum(s[k] for s in sizes.values()) for k in ("raw", "gz", "br")}
    mb = lambda n: "%.2f MB" % (n / 1048576)
    print("Page %s in %s/ (version %s): a phone downloads %s on its first visit with brotli, %s with gzip "
          "(%s uncompressed)%s" % (", ".join(sorted(sizes)), out, version, mb(total["br"]), mb(total["gz"]),
                                   mb(total["raw"]), "" if brotli else "; no brotli tool: gzip only"))
    for name in sorted(sizes, key=lambda n: -sizes[n]["raw"]):
        s = sizes[name]
        print("  %-34s %9d bytes, gzip %9d, brotli %9d" % (name, s["raw"], s["gz"], s["br"]))


def accepted(header):
    """The encodings an Accept-Encoding header allows (q > 0)."""
    allowed = set()
    for part in header.split(","):
        fields = part.strip().split(";")
        name = fields[0].strip().lower()
        q = 1.0
        for f in fields[1:]:
            f = f.strip()
            if f.startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if name and q > 0:
            allowed.add(name)
    return allowed


def make_handler(root, log):
    files = {}
    for name in os.listdir(root):
        path = os.path.join(root, name)
        if os.path.isfile(path) and not name.endswith((".gz", ".br")) and not name.startswith("."):
            variants = {"": read(path)}
            for enc, ext in (("br", ".br"), ("gzip", ".gz")):
                if os.path.isfile(path + ext):
                    variants[enc] = read(path + ext)
            files[name] = variants
    named = re.compile(r"^cranetruck\.[0-9a-f]{10}\.")

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def version_string(self):
            return "cranetruck-page"

        def log_message(self, fmt, *args):
            pass

        def respond(self, head):
            path = self.path.split("?", 1)[0].split("#", 1)[0]
            name = "index.html" if path == "/" else path[1:]
            variants = files.get(name) if "/" not in name else None
            if variants is None:
                body = b"Not found\n"
                self.send_response(404)
                self.send_header("Content-Type", "text/plain; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if not head:
                    self.wfile.write(body)
                self.note(404, "", len(body))
                return
            allowed = accepted(self.headers.get("Accept-Encoding", ""))
            encoding = next((e for e in ("br", "gzip") if e in variants and e in allowed), "")
            body = variants[encoding]
            tag = '"%s%s"' % (digest(variants[""], 16), "-" + encoding if encoding else "")
            self.send_response(304 if self.headers.get("If-None-Match") == tag else 200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
            if len(variants) > 1:
                self.send_header("Vary", "Accept-Encoding")
            if encoding:
                self.send_header("Content-Encoding", encoding)
            # Content-named files never change; the rest is checked each time.
            self.send_header("Cache-Control", "public, max-age=31536000, immutable" if named.match(name) else "no-cache")
            self.send_header("ETag", tag)
            self.send_header("X-Content-Type-Options", "nosniff")
            if self.headers.get("If-None-Match") == tag:
                self.end_headers()
                self.note(304, encoding, 0)
                return
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if not head:
                self.wfile.write(body)
            self.note(200, encoding, 0 if head else len(body))

        def note(self, status, encoding, size):
            if log:
                print("%s %s %d %s %d" % (self.command, self.path, status, encoding or "identity", size),
                      file=sys.stderr, flush=True)

        def do_GET(self):
            self.respond(False)

        def do_HEAD(self):
            self.respond(True)

    return Handler


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def serve(root, port, bind, log):
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit("web-page.py: %s has no index.html: put the page together first (web-page.py assemble)" % root)
    server = Server((bind, port), make_handler(root, log))
    host = "127.0.0.1" if bind in ("0.0.0.0", "") else bind
    print("Serving %s on http://%s:%d/" % (root, host, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


def main():
    parser = argparse.ArgumentParser(description="Put the browser page together, or serve it.")
    sub = parser.add_subparsers(dest="command", required=True)
    a = sub.add_parser("assemble")
    a.add_argument("build")
    a.add_argument("out")
    a.add_argument("--stamp", default="")
    s = sub.add_parser("serve")
    s.add_argument("dir")
    s.add_argument("--port", type=int, default=8080)
    s.add_argument("--bind", default="127.0.0.1")
    s.add_argument("--log", action="store_true")
    args = parser.parse_args()
    if args.command == "assemble":
        assemble(args.build, args.out, args.stamp)
    else:
        serve(args.dir, args.port, args.bind, args.log)


if __name__ == "__main__":
    main()

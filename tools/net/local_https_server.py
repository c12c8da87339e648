#!/usr/bin/env python3
"""A local HTTPS server for the request tests and the network sample. Loopback only.

    local_https_server.py start DIR [--lifetime SECONDS]   # returns once it listens
    local_https_server.py stop DIR

`start` makes a throw-away certificate authority and a server certificate for 127.0.0.1
(openssl), then serves two HTTPS ports on 127.0.0.1 in a background process: "trusted",
with the certificate the authority signed, and "untrusted", with a self-signed one. It writes
DIR/ca.pem (the bundle to trust) and DIR/ports.json. The server stops by itself after its
lifetime (120 s by default) or at `stop`.

Paths (every method is answered alike):
  /json          {"message": "hello", "count": 3}
  /echo          the request: {"method": ..., "contentType": ..., "length": ...}
  /status500     a 500 with a JSON body
  /big           2 MiB of JSON text with its length announced
  /big-unsized   the same without a length (the client must stop reading at its cap)
  /slow          answers {"message": "slow"} after 3 s
  /delayed       answers {"message": "first", "count": 1} after 0.5 s
  /notjson       a body that is not JSON
  /deep          arrays nested 200 deep
  /redirect-http a redirect to the same server over plain http
  /redirect-json a redirect to /json over https
"""

import http.server
import json
import os
import signal
import ssl
import subprocess
import sys
import threading
import time

BIG = 2 * 1024 * 1024


def make_certificates(folder):
    def run(*args):
        subprocess.run(["openssl", *args], check=True, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Millrace Test Authority",
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", *ec, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1")
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out", "server.pem",
        "-days", "2", "-extfile", "server.ext")
    run("req", "-x509", *ec, "-keyout", "rogue.key", "-out", "rogue.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
        "-addext", "subjectAltName=IP:127.0.0.1")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, content_type="application/json", sized=True, headers=()):
        data = body if isinstance(body, bytes) else body.encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        for k, v in headers:
            self.send_header(k, v)
        if sized:
            self.send_header("Content-Length", str(len(data)))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        try:
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass
        if not sized:
            self.close_connection = True

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(min(length, 65536))
        path = self.path.split("?")[0]
        port = self.server.server_address[1]
        if path == "/json":
            self.answer(200, json.dumps({"message": "hello", "count": 3}))
        elif path == "/echo":
            self.answer(200, json.dumps({"method": self.command, "contentType": self.headers.get("Content-Type", ""),
                                         "length": length}))
        elif path == "/status500":
            self.answer(500, json.dumps({"message": "broken"}))
        elif path == "/big":
            self.answer(200, '"' + "x" * (BIG - 2) + '"')
        elif path == "/big-unsized":
            self.answer(200, '"' + "x" * (BIG - 2) + '"', sized=False)
        elif path == "/slow":
            time.sleep(3)
            self.answer(200, json.dumps({"message": "slow"}))
        elif path == "/delayed":
            time.sleep(0.5)
            self.answer(200, json.dumps({"message": "first", "count": 1}))
        elif path == "/notjson":
            self.answer(200, "<html>not json</html>", content_type="text/html")
        elif path == "/deep":
            self.answer(200, "[" * 200 + "]" * 200)
        elif path == "/redirect-http":
            self.answer(302, "", headers=[("Location", f"http://127.0.0.1:{port}/json")])
        elif path == "/redirect-json":
            self.answer(302, "", headers=[("Location", f"https://127.0.0.1:{port}/json")])
        else:
            self.answer(404, json.dumps({"message": "no such path"}))

    do_GET = do_POST = do_PUT = handle_any


def serve(folder, lifetime):
    servers = {}
    for name, cert, key in (("trusted", "server.pem", "server.key"), ("untrusted", "rogue.pem", "rogue.key")):
        httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        httpd.daemon_threads = True
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(os.path.join(folder, cert), os.path.join(folder, key))
        httpd.socket = ctx.wrap_socket(httpd.socket, server_side=True)
        servers[name] = httpd
        threading.Thread(target=httpd.serve_forever, daemon=True).start()
    ports = {name: s.server_address[1] for name, s in servers.items()}
    ports["pid"] = os.getpid()
    tmp = os.path.join(folder, "ports.json.tmp")
    with open(tmp, "w") as f:
        json.dump(ports, f)
    os.replace(tmp, os.path.join(folder, "ports.json"))
    end = time.monotonic() + lifetime
    stop_file = os.path.join(folder, "stop")
    while time.monotonic() < end and not os.path.exists(stop_file):
        time.sleep(0.1)
    for s in servers.values():
        s.shutdown()
    try:
        os.remove(os.path.join(folder, "ports.json"))
    except FileNotFoundError:
        pass


def start(folder, lifetime):
    os.makedirs(folder, exist_ok=True)
    for name in ("ports.json", "stop"):
        try:
            os.remove(os.path.join(folder, name))
        except FileNotFoundError:
            pass
    make_certificates(folder)
    log = open(os.path.join(folder, "server.log"), "w")
    subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", folder, str(lifetime)], stdout=log, stderr=log,
                     stdin=subprocess.DEVNULL, start_new_session=True)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if os.path.exists(os.path.join(folder, "ports.json")):
            print(open(os.path.join(folder, "ports.json")).read())
            return 0
        time.sleep(0.05)
    print("local_https_server: the server did not come up; see", os.path.join(folder, "server.log"), file=sys.stderr)
    return 1


def stop(folder):
    ports = os.path.join(folder, "ports.json")
    pid = None
    if os.path.exists(ports):
        pid = json.load(open(ports)).get("pid")
    open(os.path.join(folder, "stop"), "w").close()
    deadline = time.monotonic() + 5
    while pid and time.monotonic() < deadline:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return 0
        time.sleep(0.05)
    if pid:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    return 0


def main(argv):
    if len(argv) >= 2 and argv[0] == "start":
        lifetime = 120.0
        if len(argv) >= 4 and argv[2] == "--lifetime":
            lifetime = float(argv[3])
        return start(os.path.abspath(argv[1]), lifetime)
    if len(argv) == 2 and argv[0] == "stop":
        return stop(os.path.abspath(argv[1]))
    if len(argv) == 3 and argv[0] == "serve":
        serve(argv[1], float(argv[2]))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

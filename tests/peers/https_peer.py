#!/usr/bin/python3
"""HTTPS peer of the tests: a small server on a loopback port under the test CA.

Serves the files of --root for GET. Special paths:
  /redirect/N/<name>   answers 302 to /redirect/N-1/<name>; /redirect/0/<name> serves <name>
  /toplain/<name>      answers 302 to the same file over http://
  /away/<name>         answers 302 to an address outside loopback (never reached)
  /status/<code>       answers with that status and a short body
  /truncated/<name>    promises the whole file but sends half of it, then closes
  /slow/<name>         sends the file in small pieces with pauses (progress)
Every request line is appended to --log when given. Prints "READY <port>"
once it listens and runs until its standard input closes or SIGTERM.
"""
import argparse
import http.server
import os
import signal
import ssl
import sys
import threading
import time


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--log", default="")
    p.add_argument("--host", default="127.0.0.1")
    args = p.parse_args()
    if args.host not in ("127.0.0.1", "::1", "localhost"):
        sys.exit("loopback only")
    root = os.path.realpath(args.root)

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *a):
            pass

        def file_bytes(self, name):
            path = os.path.realpath(os.path.join(root, name))
            if not path.startswith(root + os.sep) or not os.path.isfile(path):
                return None
            with open(path, "rb") as f:
                return f.read()

        def answer(self, code, body=b"", headers=None):
            self.send_response(code)
            for k, v in (headers or {}).items():
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def redirect(self, location):
            self.answer(302, b"moved", {"Location": location})

        def do_GET(self):
            if args.log:
                with open(args.log, "a") as f:
                    f.write(self.path + "\n")
            parts = self.path.lstrip("/").split("/")
            kind = parts[0]
            if kind == "redirect" and len(parts) >= 3:
                n = int(parts[1])
                rest = "/".join(parts[2:])
                if n > 0:
                    return self.redirect("/redirect/%d/%s" % (n - 1, rest))
                parts = rest.split("/")
                kind = parts[0]
            if kind == "toplain" and len(parts) >= 2:
                port = self.server.server_address[1]
                return self.redirect("http://127.0.0.1:%d/%s" % (port, "/".join(parts[1:])))
            if kind == "away" and len(parts) >= 2:
                return self.redirect("https://192.0.2.1/" + "/".join(parts[1:]))
            if kind == "status" and len(parts) >= 2:
                return self.answer(int(parts[1]), b"status page")
            if kind in ("truncated", "slow") and len(parts) >= 2:
                data = self.file_bytes("/".join(parts[1:]))
                if data is None:
                    return self.answer(404, b"not found")
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                if kind == "truncated":
                    self.wfile.write(data[: len(data) // 2])
                    self.wfile.flush()
                    self.close_connection = True
                    return
                step = max(1, len(data) // 8)
                try:
                    for i in range(0, len(data), step):
                        self.wfile.write(data[i:i + step])
                        self.wfile.flush()
                        time.sleep(0.05)
                except OSError:
                    self.close_connection = True  # the client went away
                return
            data = self.file_bytes("/".join(parts))
            if data is None:
                return self.answer(404, b"not found")
            self.answer(200, data, {"Content-Type": "application/octet-stream"})

    class Server(http.server.ThreadingHTTPServer):
        def handle_error(self, request, client_address):
            pass  # refused handshakes and dropped clients are what some tests do

    server = Server((args.host, 0), Handler)
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(args.cert, args.key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    server.daemon_threads = True
    print("READY %d" % server.server_address[1], flush=True)

    def stop(*_):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)

    def watch_stdin():
        while sys.stdin.buffer.read1(4096):
            pass
        stop()

    threading.Thread(target=watch_stdin, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""An HTTPS server for the upload benchmark: it reads every request body and drops it, then accepts
the packet ({"packetuid": n}). Serves on 127.0.0.1, a free port, with the test leaf of
exchange_server.py's certificate folder; prints "PORT <n>" once listening.

  discard_server.py CERTDIR
"""

import http.server
import json
import os
import ssl
import sys
import threading

CHUNK = 1 << 20


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    lock = threading.Lock()
    accepted = 0

    def log_message(self, *arguments):
        pass

    def do_POST(self):
        left = int(self.headers.get("Content-Length") or 0)
        while left > 0:
            chunk = self.rfile.read(min(left, CHUNK))
            if not chunk:
                return
            left -= len(chunk)
        with Handler.lock:
            Handler.accepted += 1
            content = json.dumps({"packetuid": Handler.accepted}).encode()
        self.send_response(200, "OK")
        self.send_header("Content-Length", str(len(content)))
        self.end_headers()
        self.wfile.write(content)


def main(directory):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(directory, "good.pem"), os.path.join(directory, "good.key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    sys.stdout.write("PORT %d\n" % server.server_address[1])
    sys.stdout.flush()
    server.serve_forever()


if __name__ == "__main__":
    main(sys.argv[1])

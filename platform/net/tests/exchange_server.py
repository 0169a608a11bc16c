#!/usr/bin/env python3
"""A local HTTPS stand-in for the claim exchange service, for tests only.

  exchange_server.py certs DIR
      makes the test certificates in DIR (openssl): a test CA with a leaf for 127.0.0.1 and localhost
      ("good"), a leaf for another name from the same CA ("othername") and a leaf for 127.0.0.1 from
      a second CA ("unknownca").
  exchange_server.py serve DIR LEAF SCRIPT RECORD
      serves HTTP/1.1 over TLS on 127.0.0.1, a free port, with DIR/LEAF.pem. It prints "PORT <n>" once
      listening. SCRIPT is a JSON object: path -> list of replies, taken in order, the last one
      repeating. RECORD receives one JSON line per request (with the body's text when it is JSON).

A reply is an object with any of:
  status, reason, body (text), headers (object)
  hold: true      prints "HOLD <path>" and waits for a line on stdin before going on
  hold: "open"    the same as soon as the request's head is read, before its body; then closes the
                  connection unrecorded and without a reply (a test kills the client meanwhile)
  cut: "before"   closes the connection after reading the request, without a reply
       "mid-body" sends the head and half the body, then closes
       "mid-upload" closes after reading half of the request body, without a reply
  redirect: URL   a 302 to URL ("{port}" is replaced by this server's port)
  echo: true      the body is the request's headers as a JSON object
"""

import email.parser
import email.policy
import hashlib
import http.server
import json
import os
import socket
import ssl
import subprocess
import sys
import threading
import base64


def openssl(*arguments, cwd):
    subprocess.run(["openssl", *arguments], cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_ca(directory, name, subject):
    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", name + ".key", "-out", name + ".pem", "-days", "2", "-subj", subject,
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=directory)


def make_leaf(directory, name, ca, alt_names):
    with open(os.path.join(directory, name + ".ext"), "w") as extensions:
        extensions.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
        extensions.write("subjectAltName=" + alt_names + "\n")
    openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name, cwd=directory)
    openssl("x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
            "-CAcreateserial", "-out", name + ".pem", "-days", "2", "-extfile", name + ".ext",
            cwd=directory)


def make_certificates(directory):
    os.makedirs(directory, exist_ok=True)
    make_ca(directory, "ca", "/CN=Exchange Test CA")
    make_ca(directory, "otherca", "/CN=Other Test CA")
    make_leaf(directory, "good", "ca", "IP:127.0.0.1,DNS:localhost")
    make_leaf(directory, "othername", "ca", "DNS:other.invalid")
    make_leaf(directory, "unknownca", "otherca", "IP:127.0.0.1,DNS:localhost")


class Exchange:
    def __init__(self, script, record_path):
        self.script = script
        self.record_path = record_path
        self.lock = threading.Lock()
        self.taken = {}
        self.port = 0

    def next_reply(self, path):
        with self.lock:
            replies = self.script.get(path) or self.script.get("*") or [{"status": 404, "reason": "Not Found"}]
            index = self.taken.get(path, 0)
            self.taken[path] = index + 1
            return replies[min(index, len(replies) - 1)]

    def record(self, entry):
        with self.lock:
            with open(self.record_path, "a") as record:
                record.write(json.dumps(entry) + "\n")


def describe_parts(content_type, body):
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode() + b"\r\n\r\n" + body)
    parts = []
    if not message.is_multipart():
        return parts
    for part in message.iter_parts():
        payload = part.get_payload(decode=True) or b""
        parts.append({
            "name": part.get_param("name", header="content-disposition"),
            "filename": part.get_filename(),
            "type": part.get_content_type(),
            "size": len(payload),
            "sha256": hashlib.sha256(payload).hexdigest(),
            "text": payload.decode("utf-8", "replace") if part.get_content_type() == "application/json" else None,
        })
    return parts


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *arguments):
        pass

    def do_GET(self):
        self.serve()

    def do_POST(self):
        self.serve()

    def hold(self):
        sys.stdout.write("HOLD " + self.path + "\n")
        sys.stdout.flush()
        sys.stdin.readline()

    def serve(self):
        exchange = self.server.exchange
        reply = exchange.next_reply(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        if reply.get("hold") == "open":
            self.hold()
            try:
                self.drop()
            except OSError:
                pass
            return
        if reply.get("cut") == "mid-upload":
            self.rfile.read(length // 2)
            exchange.record(self.entry(b"", complete=False))
            self.drop()
            return
        body = self.rfile.read(length) if length else b""
        exchange.record(self.entry(body, complete=True))
        if reply.get("hold"):
            self.hold()
        if reply.get("cut") == "before":
            self.drop()
            return
        if "redirect" in reply:
            self.send_response(302, "Found")
            self.send_header("Location", reply["redirect"].replace("{port}", str(exchange.port)))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if reply.get("echo"):
            content = json.dumps(dict(self.headers.items())).encode()
        else:
            content = reply.get("body", "").encode("utf-8")
        self.send_response(reply.get("status", 200), reply.get("reason"))
        for name, value in reply.get("headers", {}).items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(content)))
        self.end_headers()
        if reply.get("cut") == "mid-body":
            self.wfile.write(content[: len(content) // 2])
            self.wfile.flush()
            self.drop()
            return
        self.wfile.write(content)

    def entry(self, body, complete):
        login = None
        authorization = self.headers.get("Authorization", "")
        if authorization.startswith("Basic "):
            login = base64.b64decode(authorization[6:]).decode("utf-8", "replace")
        return {
            "method": self.command,
            "path": self.path,
            "headers": dict(self.headers.items()),
            "login": login,
            "complete": complete,
            "size": len(body),
            "parts": describe_parts(self.headers.get("Content-Type", ""), body) if complete else [],
            # A JSON body as sent, for a test to read what the service was told.
            "text": body.decode("utf-8", "replace")
            if complete and self.headers.get("Content-Type", "").startswith("application/json") else None,
        }

    def drop(self):
        self.close_connection = True
        self.connection.shutdown(socket.SHUT_RDWR)


def serve(directory, leaf, script_path, record_path):
    with open(script_path) as script_file:
        script = json.load(script_file)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(directory, leaf + ".pem"), os.path.join(directory, leaf + ".key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    server.exchange = Exchange(script, record_path)
    server.exchange.port = server.server_address[1]
    sys.stdout.write("PORT %d\n" % server.exchange.port)
    sys.stdout.flush()
    server.serve_forever()


if __name__ == "__main__":
    if sys.argv[1] == "certs":
        make_certificates(sys.argv[2])
    else:
        serve(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])

#!/usr/bin/env python3
"""A small web server on 127.0.0.1 for the movie-data parser's tests.

Serves the files of the folder given as its argument, plus a few misbehaving addresses:
  /stall          announces 1000 bytes, sends 10 and then nothing until the client goes
  /huge           announces 1 GiB and streams it
  /huge-unsized   streams 1 GiB without announcing a size (the end is the closed connection)
  /short          announces 5000 bytes, sends 100 and closes the connection
  /redirect?to=X  answers 302 with Location X
  /cp1250         film.html without its <meta charset>, in windows-1250, named so only by the header
  /loop?n=N       redirects to /loop?n=N+1, without end
  /self           redirects to itself
Prints "READY <port>" once it listens (the port is chosen by the system) and serves until killed.
"""
import http.server
import os
import sys
import urllib.parse

FOLDER = os.path.abspath(sys.argv[1])
CHUNK = b"<p>" + b"x" * 65530 + b"</p>"
GIB = 1 << 30


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=FOLDER, **kwargs)

    def log_message(self, format, *args):
        pass

    def stream(self, total):
        sent = 0
        try:
            while sent < total:
                self.wfile.write(CHUNK)
                sent += len(CHUNK)
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.close_connection = True

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/stall":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"<html>0123")
            self.wfile.flush()
            try:
                self.rfile.read(1)  # returns when the client closes the connection
            except (ConnectionResetError, OSError):
                pass
            self.close_connection = True
        elif url.path == "/huge":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(GIB))
            self.end_headers()
            self.stream(GIB)
        elif url.path == "/huge-unsized":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Connection", "close")
            self.end_headers()
            self.stream(GIB)
        elif url.path == "/short":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", "5000")
            self.end_headers()
            self.wfile.write(b"<html>" + b"y" * 94)
            self.wfile.flush()
            self.close_connection = True
        elif url.path == "/cp1250":
            with open(os.path.join(FOLDER, "film.html"), encoding="utf-8") as page:
                text = page.read().replace('<meta charset="utf-8">', "")
            body = text.encode("cp1250")
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=windows-1250")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif url.path in ("/redirect", "/loop", "/self"):
            query = urllib.parse.parse_qs(url.query)
            if url.path == "/redirect":
                target = query["to"][0]
            elif url.path == "/loop":
                target = "/loop?n=%d" % (int(query.get("n", ["0"])[0]) + 1)
            else:
                target = "/self"
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Type", "text/html")
            body = b"<html>moved</html>"
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        else:
            super().do_GET()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print("READY %d" % server.server_address[1], flush=True)
server.serve_forever()

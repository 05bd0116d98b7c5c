#!/usr/bin/env python3
"""A hostile HTTP server for the browser's tests: raw bytes on 127.0.0.1, one behaviour per
path. Prints its port, then "open" and "done" for each connection and "credential PATH" for
any request that carries one. Each connection lasts at most 30 s; the server ends when its
standard input closes, or after ten minutes. hostile_http.py PORT LOG: the real-window run's
home page instead, appending every request whole to LOG; the news it asks for gets 404."""
import re
import socket
import sys
import threading
import time
import zlib

LOCK = threading.Lock()
OK = b"HTTP/1.1 200 OK\r\n"
LOG = open(sys.argv[2], "ab") if len(sys.argv) > 2 else None


def say(*words):
    with LOCK:
        print(*words, flush=True)


def alive(conn):
    try:
        return conn.recv(1, socket.MSG_PEEK | socket.MSG_DONTWAIT) != b""
    except BlockingIOError:
        return True
    except OSError:
        return False


def wait(conn, seconds):  # raises once the client has gone
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not alive(conn):
            raise ConnectionError
        time.sleep(0.02)


def forever(conn, block):
    while True:
        conn.sendall(block)


def page(body, head=b""):
    return OK + head + b"Content-Length: %d\r\n\r\n" % len(body) + body


def bomb(wbits):  # 100 MiB of zeros, compressed
    pack = zlib.compressobj(9, zlib.DEFLATED, wbits)
    return b"".join(pack.compress(b"\0" * (1 << 20)) for _ in range(100)) + pack.flush()


def chunked(body):
    return b"%x\r\n%s\r\n0\r\n\r\n" % (len(body), body)


NEWS = b"<p>Plain news</p>"
CHUNKED = OK + b"Transfer-Encoding: chunked\r\n\r\n"
# Sent first, then the block again and again.
ENDLESS = {
    "/endless-body": (OK + b"\r\n", b"<p>news</p>" * 6000),
    "/endless-chunked": (CHUNKED, b"10000\r\n" + b"n" * 0x10000 + b"\r\n"),
    "/tiny-chunks": (CHUNKED, b"1\r\nx\r\n" * 10000),
    "/chunk-extension": (CHUNKED + b"1;", b"e" * 65536),
    "/framing-flood": (CHUNKED, (b"1;" + b"e" * 1000 + b"\r\nx\r\n") * 60),
    "/endless-trailer": (CHUNKED + b"5\r\nnews!\r\n0\r\n", b"X-Trailer: more\r\n" * 4000),
    "/header-lines": (OK, b"X-News: more\r\n" * 4096),
    "/header-line": (OK + b"X-News: ", b"n" * 65536),
    "/status-line": (b"HTTP/1.1 200 ", b"O" * 65536),
    "/continue": (b"", b"HTTP/1.1 100 Continue\r\n\r\n" * 2000),
    "/switching": (b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n", b"x" * 65536),
}
# Sent whole; then the connection is held, or closed for those in CLOSED.
WHOLE = {
    "/ok": page(NEWS),
    "/until-close": OK + b"\r\n" + NEWS,
    "/no-status-line": NEWS,
    "/redirect-loop": b"HTTP/1.1 302 Found\r\nLocation: /redirect-loop\r\nContent-Length: 0\r\n\r\n",
    "/many-headers": page(b"<p>Many fields news</p>", b"".join(b"X-Field-%d: %d\r\n" % (i, i) for i in range(150))),
    "/length-larger": OK + b"Content-Length: 1000\r\n\r\n" + NEWS,
    "/length-larger-open": OK + b"Content-Length: 1000\r\n\r\n" + NEWS,
    "/length-smaller": page(NEWS) + b"<p>EXTRA</p>" * 1000,
    "/two-lengths": OK + b"Content-Length: 5\r\nContent-Length: 17\r\n\r\n" + NEWS,
}
CLOSED = ("/until-close", "/length-larger")


def respond(conn, path, query, port):
    if path in ENDLESS:
        conn.sendall(ENDLESS[path][0]), forever(conn, ENDLESS[path][1])
    elif path in WHOLE:
        conn.sendall(WHOLE[path])
        if path in CLOSED:
            return
    elif path == "/drip":
        conn.sendall(OK + b"Content-Length: 100\r\n\r\n")
        while True:
            conn.sendall(b"n"), wait(conn, 2)
    elif path.startswith("/slow-redirect/"):
        hop = int(path.rsplit("/", 1)[1])
        wait(conn, 1)
        conn.sendall(b"HTTP/1.1 302 Found\r\nLocation: /slow-redirect/%d\r\nContent-Length: 0\r\n\r\n" % (hop + 1))
    elif path == "/redirect":  # /redirect?to=ADDRESS: to the address, as given
        conn.sendall(b"HTTP/1.1 302 Found\r\nLocation: %s\r\nContent-Length: 0\r\n\r\n" % query.removeprefix("to=").encode())
    elif path == "/userinfo-redirect":
        conn.sendall(b"HTTP/1.1 301 Moved\r\nLocation: http://news:secret@127.0.0.1:%d/ok\r\n\r\n" % port)
    elif path.startswith("/auth/"):  # /auth/401/NTLM: asks again for as long as the client asks
        status, scheme = path.split("/")[2:4]
        field = b"WWW-Authenticate" if status == "401" else b"Proxy-Authenticate"
        while True:
            conn.sendall(b"HTTP/1.1 %s Who\r\n%s: %s\r\nContent-Length: 0\r\n\r\n" % (status.encode(), field, scheme.encode()))
            if read_request(conn) is None:
                return
    elif path.startswith("/bomb/"):  # gzip, deflate, chunked-gzip
        kind = path.split("/")[2]
        body = bomb(31 if "gzip" in kind else 15)
        if kind == "chunked-gzip":
            conn.sendall(OK + b"Transfer-Encoding: gzip, chunked\r\n\r\n" + chunked(body))
        else:
            conn.sendall(page(body, b"Content-Encoding: %s\r\n" % (b"deflate" if kind == "deflate" else b"gzip")))
    else:
        conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
    wait(conn, 30)  # until the client closes


def read_request(conn):
    head, need = b"", 65536
    while len(head) < need:
        more = conn.recv(4096)
        if not more:
            break
        head += more
        end = head.find(b"\r\n\r\n")
        if end >= 0 and need == 65536:
            length = re.search(rb"\r\ncontent-length:\s*(\d+)", head[:end].lower())
            need = end + 4 + (int(length.group(1)) if length else 0)
    if LOG:
        with LOCK:
            LOG.write(b"=== request %d bytes\n%s\n=== end\n" % (len(head), head)), LOG.flush()
    if b"\r\n\r\n" not in head:
        return None
    lines = head.decode("latin-1").split("\r\n")
    target = lines[0].split(" ")[1] if len(lines[0].split(" ")) > 1 else "/"
    if any(line.lower().startswith(("authorization:", "proxy-authorization:")) for line in lines):
        say("credential", target)
    return target


def serve(conn, port):
    say("open")
    try:
        conn.settimeout(30)
        target = read_request(conn)
        if target is not None:
            path, _, query = target.partition("?")
            respond(conn, path, query, port)
    except (OSError, ValueError):
        pass
    finally:
        conn.close()
        say("done")


def main():
    server = socket.socket()
    # A previous run's connections may linger in TIME_WAIT at a fixed port.
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        server.bind(("127.0.0.1", int(sys.argv[1]) if LOG else 0))
    except OSError as error:
        sys.exit(f"cannot listen on 127.0.0.1:{sys.argv[1]} ({error}); is the port taken?")
    server.listen(16)
    port = server.getsockname()[1]
    say(port)

    def accept():
        while True:
            conn, _ = server.accept()
            threading.Thread(target=serve, args=(conn, port), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    if not LOG:
        threading.Thread(target=lambda: (sys.stdin.read(), server.close()), daemon=True).start()
    end = time.monotonic() + 600
    while time.monotonic() < end and server.fileno() >= 0:
        time.sleep(0.1)


main()

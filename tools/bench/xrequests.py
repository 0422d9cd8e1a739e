#!/usr/bin/env python3
"""Counts the X requests of the programs that connect through it.

    xrequests.py SERVER_DISPLAY PROXY_DISPLAY [--opcodes]

Listens as display PROXY_DISPLAY (a socket in /tmp/.X11-unix) and passes
every connection on to SERVER_DISPLAY unchanged, reading the requests'
lengths as they go by. Prints "ready" once it listens; on SIGUSR1 it prints
"requests <n> replies <m>": the requests sent and the replies received so
far, over all connections (a program opens several). A reply is a round
trip the program may have waited for. The benchmark runs one proxy per
program and reads the counts at the start and the end of its window. With
--opcodes each report also lists the requests by major opcode (core
requests below 128, extensions' above), the most frequent first.
"""

import collections
import os
import signal
import socket
import struct
import sys
import threading

X11_UNIX = "/tmp/.X11-unix"


class Connection:
    """One client's stream of requests, and the server's answers to it."""

    def __init__(self, client, server, opcodes):
        self.client, self.server = client, server
        self.opcodes = opcodes  # Counter of major opcodes, shared by all connections
        self.pending = b""  # client bytes not yet read as a whole request
        self.setup_done = False
        self.little = True
        self.answers = b""  # server bytes not yet read as a whole packet
        self.setup_answered = False

    def requests(self, data):
        """How many whole requests `data` completes."""
        self.pending += data
        count = 0
        while True:
            buf = self.pending
            if not self.setup_done:
                if len(buf) < 12:
                    return count
                self.little = buf[0:1] == b"l"
                order = "<" if self.little else ">"
                name_len, data_len = struct.unpack(order + "HH", buf[6:10])
                size = 12 + (name_len + 3) // 4 * 4 + (data_len + 3) // 4 * 4
                if len(buf) < size:
                    return count
                self.pending = buf[size:]
                self.setup_done = True
                continue
            if len(buf) < 4:
                return count
            order = "<" if self.little else ">"
            (length,) = struct.unpack(order + "H", buf[2:4])
            if length == 0:  # BIG-REQUESTS: the length follows in 32 bits
                if len(buf) < 8:
                    return count
                (length,) = struct.unpack(order + "I", buf[4:8])
            size = length * 4
            if size < 4 or len(buf) < size:
                return count
            self.opcodes[buf[0]] += 1
            self.pending = buf[size:]
            count += 1

    def replies(self, data):
        """How many replies (not events or errors) `data` completes."""
        self.answers += data
        count = 0
        order = "<" if self.little else ">"
        while True:
            buf = self.answers
            if not self.setup_answered:
                if len(buf) < 8:
                    return count
                (extra,) = struct.unpack(order + "H", buf[6:8])
                if len(buf) < 8 + extra * 4:
                    return count
                self.answers = buf[8 + extra * 4:]
                self.setup_answered = True
                continue
            if len(buf) < 32:
                return count
            size = 32
            kind = buf[0] & 0x7F
            if kind == 1 or buf[0] == 35:  # a reply, or a generic event with extra data
                (extra,) = struct.unpack(order + "I", buf[4:8])
                size += extra * 4
            if len(buf) < size:
                return count
            if kind == 1:
                count += 1
            self.answers = buf[size:]


def main():
    server_display, proxy_display = sys.argv[1].lstrip(":"), sys.argv[2].lstrip(":")
    path = os.path.join(X11_UNIX, "X" + proxy_display)
    if os.path.exists(path):
        os.unlink(path)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(16)
    totals = {"requests": 0, "replies": 0}
    opcodes = collections.Counter()
    lock = threading.Lock()
    by_opcode = "--opcodes" in sys.argv[3:]

    def report(*_):
        with lock:
            print(f"requests {totals['requests']} replies {totals['replies']}", flush=True)
            if by_opcode:
                print("opcodes " + " ".join(f"{op}:{n}" for op, n in opcodes.most_common()), flush=True)

    def leave(*_):
        os.unlink(path)
        os._exit(0)

    def pump(conn, from_client):
        """One direction of one connection; a thread each, so that neither
        side waits for the other to read (an X client may be writing a long
        request while the server's events pile up for it)."""
        source, target = (conn.client, conn.server) if from_client else (conn.server, conn.client)
        while True:
            try:
                data = source.recv(1 << 16)
            except OSError:
                data = b""
            if not data:
                for s in (conn.client, conn.server):
                    try:
                        s.shutdown(socket.SHUT_RDWR)
                    except OSError:
                        pass
                return
            with lock:
                if from_client:
                    totals["requests"] += conn.requests(data)
                else:
                    totals["replies"] += conn.replies(data)
            try:
                target.sendall(data)
            except OSError:
                return

    signal.signal(signal.SIGUSR1, report)
    signal.signal(signal.SIGTERM, leave)
    print("ready", flush=True)
    while True:
        try:
            client, _ = listener.accept()
        except InterruptedError:
            continue
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.connect(os.path.join(X11_UNIX, "X" + server_display))
        conn = Connection(client, server, opcodes)
        for from_client in (True, False):
            threading.Thread(target=pump, args=(conn, from_client), daemon=True).start()


if __name__ == "__main__":
    main()

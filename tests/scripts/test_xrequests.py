"""The benchmark's X request counter reads the client's stream as the X
server does: the connection set-up first, then requests by their length
(BIG-REQUESTS lengths included), in whatever pieces the socket delivers;
and it counts replies, not events or errors, among the server's packets."""

import os
import struct
import sys
import unittest
from collections import Counter

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "bench"))
from xrequests import Connection  # noqa: E402


def setup(order=b"l", name=b"MIT-MAGIC-COOKIE-1", data=b"x" * 16):
    fmt = "<" if order == b"l" else ">"
    pad = lambda b: b + b"\0" * (-len(b) % 4)  # noqa: E731
    return order + b"\0" + struct.pack(fmt + "HHHHxx", 11, 0, len(name), len(data)) + pad(name) + pad(data)


def request(opcode, words, fmt="<"):
    """A request of `words` 4-byte units, header included."""
    return struct.pack(fmt + "BBH", opcode, 0, words) + b"\0" * (4 * words - 4)


def big_request(opcode, words):
    """A BIG-REQUESTS request: length 0, then the length in 32 bits."""
    return struct.pack("<BBHI", opcode, 0, 0, words) + b"\0" * (4 * words - 8)


def reply(extra_words=0):
    return struct.pack("<BBHI", 1, 0, 1, extra_words) + b"\0" * (24 + 4 * extra_words)


def event(code=12):
    return struct.pack("<BBH", code, 0, 1) + b"\0" * 28


def server_setup(extra_words=2):
    return struct.pack("<BBHHH", 1, 0, 11, 0, extra_words) + b"\0" * (4 * extra_words)


class RequestCountTest(unittest.TestCase):
    def test_requests_in_any_pieces(self):
        stream = setup() + request(43, 1) + request(12, 5) + big_request(130, 12) + request(18, 7)
        cases = [
            ("whole", [stream]),
            ("byte by byte", [stream[i:i + 1] for i in range(len(stream))]),
            ("split in headers", [stream[:13], stream[13:50], stream[50:]]),
        ]
        for name, pieces in cases:
            with self.subTest(name):
                opcodes = Counter()
                conn = Connection(None, None, opcodes)
                self.assertEqual(sum(conn.requests(p) for p in pieces), 4)
                self.assertEqual(opcodes, Counter({43: 1, 12: 1, 130: 1, 18: 1}))

    def test_big_endian_client(self):
        stream = setup(order=b"B") + request(43, 1, ">") + request(12, 3, ">")
        self.assertEqual(Connection(None, None, Counter()).requests(stream), 2)

    def test_replies_but_not_events(self):
        answers = server_setup() + event() + reply() + reply(3) + event(35) + reply()
        conn = Connection(None, None, Counter())
        conn.requests(setup())
        self.assertEqual(conn.replies(answers[:40]) + conn.replies(answers[40:]), 3)


if __name__ == "__main__":
    unittest.main()

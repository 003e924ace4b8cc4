#!/usr/bin/env python3
"""Writes the small seed corpus of every fuzz target under corpus/<target>/ (run again after a change)."""
import base64
import io
import json
import os
import plistlib
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def frame(body, kind=1):
    body = body if isinstance(body, bytes) else json.dumps(body, ensure_ascii=False).encode("utf-8")
    return b"\x01\x51" + bytes([kind]) + struct.pack(">I", len(body)) + body


# Protobuf wire form, written by hand: the schema is IMMessage.proto.
def varint(n):
    out = b""
    n &= (1 << 64) - 1
    while True:
        byte = n & 0x7F
        n >>= 7
        if n:
            out += bytes([byte | 0x80])
        else:
            return out + bytes([byte])


def field(number, kind, payload):
    key = varint(number << 3 | kind)
    if kind == 0:
        return key + varint(payload)
    if kind == 5:
        return key + struct.pack("<f", payload)
    return key + varint(len(payload)) + payload


def text(number, value):
    return field(number, 2, value.encode("utf-8"))


def whiteboard_message():
    line = field(1, 2, b"#ff0000") + field(2, 0, 1) + field(3, 5, 2.5) + field(4, 2, struct.pack("<4f", 0.1, 0.2, 0.3, 0.4))
    draw_text = field(1, 0, 2) + field(2, 5, 10.0) + field(3, 5, 20.0) + text(4, "你好") + field(5, 0, 18)
    cmd_set = field(1, 2, draw_text) + field(2, 2, line)
    body = (field(1, 0, 1) + text(2, "77") + text(3, "f1") + text(4, "第一课.pptx") + text(5, "https://127.0.0.1/f1.zip")
            + field(7, 0, 16) + field(8, 0, 900) + field(9, 0, 1600) + field(10, 0, 3) + text(11, "page3") + field(12, 2, cmd_set))
    return text(1, "77") + text(2, "WHITE_BOARD_DRAW_MESSAGE") + field(3, 2, body) + field(4, 0, 1700000000000) + field(5, 0, 7)


def frames_and_links():
    heartbeat = frame({"command": 13}, 13)
    chat = frame({"command": 11, "data": {"id": "m1", "from": "7", "group_id": "77", "msgType": 0, "chatType": 1, "cmd": 11,
                                          "createTime": "1700000000000",
                                          "content": json.dumps({"body": "你好", "name": "老师", "userRole": "1"}, ensure_ascii=False)}}, 11)
    write("FrameReaderFuzzer", "one-frame", b"\xff" + heartbeat)
    write("FrameReaderFuzzer", "split-frames", b"\x02" + heartbeat + chat)
    write("FrameReaderFuzzer", "bad-header", b"\x10" + heartbeat + b"\x01\x52\x01\x00\x00\x00\x02{}")

    commands = [
        {"command": 6, "code": 10000},
        {"command": 8, "code": 10007},
        {"command": 9, "data": {"user": {"id": "7", "realName": "老师"}}},
        {"command": 10, "data": {"user": {"id": 42}}},
        {"command": 101, "data": {"notifyType": "8", "target": "42", "from": 7, "group_id": "77", "extras": {"targetName": "小明"}}},
        {"command": 102, "code": 10000, "data": {"notifyType": 16, "clientID": "abc"}},
        {"command": 103, "data": {"notifyType": 1, "from": "7", "to": "42", "extras": {"questionID": "q1", "template": 2,
                                   "options": [{"optionID": "a", "optionDes": "甲"}], "optionIDs": [{"optionID": "a"}]}}},
        {"command": 104, "data": {"notifyType": 3, "extras": {"questionID": "q1"}}},
        {"command": 12, "code": 10001},
    ]
    stream = b"".join(frame(c, c["command"] % 256) for c in commands) + chat
    write("LinkMessagesFuzzer", "messaging-commands", b"\x00" + stream)
    write("LinkMessagesFuzzer", "messaging-chat", b"\x00" + chat)
    content = base64.b64encode(whiteboard_message()).decode()
    board = [
        {"command": 6, "code": 10007},
        {"command": 9, "data": {"user": {"id": "9"}}},
        {"command": 11, "data": {"from": "7", "content": content}},
        {"command": 12, "code": 10000},
    ]
    write("LinkMessagesFuzzer", "whiteboard-stream", b"\x01" + b"".join(frame(c, 11) for c in board))
    write("LinkMessagesFuzzer", "whiteboard-web-courseware", b"\x81" + b"".join(frame(c, 11) for c in board))
    write("LinkMessagesFuzzer", "whiteboard-protobuf", b"\x02" + whiteboard_message())


def launch():
    payload = {"openID": 42, "channelID": 77, "userRole": 2, "sessionID": "s-1", "token": "t-1"}
    text = json.dumps(payload)
    write("LaunchPayloadFuzzer", "plain", "//" + text)
    write("LaunchPayloadFuzzer", "escaped", "%257B%2522openID%2522%253A42%257D")
    write("LaunchPayloadFuzzer", "role-five", json.dumps({"openID": 1, "userRole": 5, "sessionID": "x"}))
    write("LaunchPayloadFuzzer", "code-only", json.dumps({"channelID": 77}))


def property_lists():
    value = {"name": "第一课", "pages": [1, 2.5, True, b"\x00\x01"], "nested": {"k": "v"}}
    write("PropertyListFuzzer", "binary", plistlib.dumps(value, fmt=plistlib.FMT_BINARY))
    write("PropertyListFuzzer", "xml", plistlib.dumps(value, fmt=plistlib.FMT_XML))
    write("PropertyListFuzzer", "openstep", '{ name = "第一课"; pages = (1, "2", <0fbd77>); /* c */ nested = { k = v; }; }')
    write("PropertyListFuzzer", "strings-file", '"a" = "1";\n// comment\nb = "\\U4e2d\\n";\n')
    # Two arrays sharing a third: references met twice.
    shared = (b"bplist00" + b"\xa2\x01\x01" + b"\xa1\x02" + b"\x10\x07"
              + bytes([8, 11, 13]) + b"\x00" * 6 + b"\x01\x01" + struct.pack(">QQQ", 3, 0, 15))
    write("PropertyListFuzzer", "shared-references", shared)


def zips():
    def archive(entries):
        out = io.BytesIO()
        with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
            for name, data in entries:
                z.writestr(name, data)
        return out.getvalue()
    write("ZipExtractionFuzzer", "pages", archive([("1.png", b"\x89PNG" + b"\x00" * 40), ("img/", b""), ("img/2.jpg", b"\xff\xd8" + b"1" * 30)]))
    write("ZipExtractionFuzzer", "escaping", archive([("ok.txt", b"ok"), ("../escape.txt", b"no"), ("/abs.txt", b"no"), ("a\\b.txt", b"no")]))
    write("ZipExtractionFuzzer", "web", archive([("web/index.html", b"<html></html>"), ("web/js/app.js", b"1;")]))
    stored = io.BytesIO()
    with zipfile.ZipFile(stored, "w", zipfile.ZIP_STORED) as z:
        z.writestr("stored.txt", b"stored bytes")
        info = zipfile.ZipInfo("link")
        info.create_system = 3
        info.external_attr = (0o120777 << 16)
        z.writestr(info, b"/etc/passwd")
    write("ZipExtractionFuzzer", "stored-and-link", stored.getvalue())


def courseware_paths():
    write("CoursewarePathFuzzer", "package-file", "c1\nhttps://127.0.0.1/c1/web/index.html\nhttps://127.0.0.1/x/c1/web/js/app.js?v=1")
    write("CoursewarePathFuzzer", "common", "c1\n\nhttps://localhost/c1/Common/base.css")
    write("CoursewarePathFuzzer", "font", "\n\nhttps://127.0.0.1/fonts/a.TTF")
    write("CoursewarePathFuzzer", "escape", "c1\n\nhttps://127.0.0.1/c1/web/%2e%2e/%2e%2e/secret.txt")
    write("CoursewarePathFuzzer", "link", "c1\n\nhttps://127.0.0.1/c1/web/out.js")
    write("CoursewarePathFuzzer", "dotdot-id", "..\n\nhttps://127.0.0.1/../web/x")


def bridge():
    batch = [
        {"handlerName": "getUserInfo", "data": {"a": 1}, "callbackId": "cb_1_1"},
        {"handlerName": "twice", "callbackId": "cb_2_2"},
        {"handlerName": "silent"},
        {"handlerName": "missing", "callbackId": "cb_3_3"},
        {"responseId": "objc_cb_1", "responseData": {"ok": True}},
        {"responseId": "objc_cb_2"},
        {"responseId": "objc_cb_1", "responseData": "again"},
    ]
    write("BridgeMessagesFuzzer", "calls-and-answers", json.dumps(batch))
    write("BridgeMessagesFuzzer", "not-a-list", '{"handlerName": "getUserInfo"}')
    write("BridgeMessagesFuzzer", "odd-elements", '[1, "two", null, {"responseId": 3}]')


if __name__ == "__main__":
    frames_and_links()
    launch()
    property_lists()
    zips()
    courseware_paths()
    bridge()

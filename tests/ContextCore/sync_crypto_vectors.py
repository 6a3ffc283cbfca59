#!/usr/bin/env python3
"""An independent implementation of the sync cipher and the pairing secret, on
python3-cryptography, for the known-answer tests. Reads one JSON request on standard input and
writes one JSON answer on standard output. Byte values travel as lower-case hex.

Request keys (all optional):
  syncKey       hex of the 32-byte sync key
  seal          [{"field": raw value, "text": hex of the plaintext}]  -> sealed texts
  sealData      [{"field": raw value, "data": hex}]                    -> hex of sealed data
  open          [sealed text]                                          -> hex of plaintext, or null
  openData      [hex of sealed data]                                   -> hex of plaintext, or null
  pairingSecret hex of the 32-byte secret
  wrap          hex of a sync key to wrap                              -> wrapped text
  unwrap        [wrapped text]                                         -> hex of the key, or null
"""

import base64
import hashlib
import hmac
import json
import sys

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

SEAL_KEY_LABEL = b"quorvel.sync.field.seal.1"
NONCE_KEY_LABEL = b"quorvel.sync.field.nonce.1"
KEY_ID_LABEL = b"quorvel.sync.field.key-id.1"
SYNC_AAD = b"quorvel.sync.field.1"
LOOKUP_LABEL = b"quorvel.pairing.lookup.id.1"
WRAP_KEY_LABEL = b"quorvel.pairing.wrapkey.1"
PAIRING_AAD = b"quorvel.pairing.wrap"
CODE_PREFIX = "quorvel-pair:1:"


def hkdf(key, info, length):
    return HKDF(algorithm=hashes.SHA256(), length=length, salt=None, info=info).derive(key)


def b64url(data):
    return base64.urlsafe_b64encode(data).decode().rstrip("=")


def unb64url(text):
    data = base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))
    if b64url(data) != text:
        raise ValueError("not canonical base64url")
    return data


class SyncCipher:
    def __init__(self, key):
        self.seal_key = hkdf(key, SEAL_KEY_LABEL, 32)
        self.nonce_key = hkdf(key, NONCE_KEY_LABEL, 32)
        self.key_id = b64url(hkdf(key, KEY_ID_LABEL, 16))

    def box(self, plaintext, field):
        nonce = hmac.new(self.nonce_key, field.encode() + b"\x00" + plaintext, hashlib.sha256).digest()[:12]
        return nonce + AESGCM(self.seal_key).encrypt(nonce, plaintext, SYNC_AAD)

    def open_box(self, box):
        if len(box) < 28:
            raise ValueError("short box")
        return AESGCM(self.seal_key).decrypt(box[:12], box[12:], SYNC_AAD)

    def seal(self, text, field):
        return "" if not text else "e1." + b64url(self.box(text, field))

    def open(self, sealed):
        if sealed == "":
            return b""
        if not sealed.startswith("e1."):
            raise ValueError("prefix")
        plaintext = self.open_box(unb64url(sealed[3:]))
        plaintext.decode("utf-8")
        return plaintext


def attempt(function):
    try:
        return function().hex()
    except (ValueError, InvalidTag):
        return None


def main():
    request = json.load(sys.stdin)
    answer = {}
    if "syncKey" in request:
        cipher = SyncCipher(bytes.fromhex(request["syncKey"]))
        answer["keyId"] = cipher.key_id
        answer["sealed"] = [cipher.seal(bytes.fromhex(item["text"]), item["field"]) for item in request.get("seal", [])]
        answer["sealedData"] = [
            (b"\x01" + cipher.box(bytes.fromhex(item["data"]), item["field"])).hex()
            for item in request.get("sealData", [])
        ]
        answer["opened"] = [attempt(lambda text=text: cipher.open(text)) for text in request.get("open", [])]

        def open_data(data):
            if not data or data[0] != 1:
                raise ValueError("version")
            return cipher.open_box(data[1:])

        answer["openedData"] = [
            attempt(lambda data=data: open_data(bytes.fromhex(data))) for data in request.get("openData", [])
        ]
    if "pairingSecret" in request:
        secret = bytes.fromhex(request["pairingSecret"])
        lookup = hkdf(secret, LOOKUP_LABEL, 32)
        wrap_key = AESGCM(hkdf(secret, WRAP_KEY_LABEL, 32))
        answer["qrString"] = CODE_PREFIX + b64url(secret)
        answer["lookup"] = b64url(lookup)
        answer["lookupHash"] = b64url(hashlib.sha256(lookup).digest())
        if "wrap" in request:
            nonce = hashlib.sha256(secret).digest()[:12]  # any nonce will do; fixed keeps runs repeatable
            answer["wrapped"] = b64url(nonce + wrap_key.encrypt(nonce, bytes.fromhex(request["wrap"]), PAIRING_AAD))

        def unwrap(text):
            box = unb64url(text)
            if len(box) != 60:
                raise ValueError("length")
            return wrap_key.decrypt(box[:12], box[12:], PAIRING_AAD)

        answer["unwrapped"] = [attempt(lambda text=text: unwrap(text)) for text in request.get("unwrap", [])]
    json.dump(answer, sys.stdout)


if __name__ == "__main__":
    main()

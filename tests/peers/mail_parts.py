#!/usr/bin/python3
"""Reads a received mail file and prints its parts as JSON, parsed by
Python's own mail package: envelope, headers, body text and each attachment
with its file name, size and SHA-256."""
import email
import email.policy
import hashlib
import json
import sys

with open(sys.argv[1], "rb") as f:
    raw = f.read()
msg = email.message_from_bytes(raw, policy=email.policy.default)
out = {
    "envelope_to": msg.get_all("X-Envelope-To") or [],
    "authenticated": msg.get("X-Authenticated", ""),
    "from": str(msg.get("From", "")),
    "to": str(msg.get("To", "")),
    "subject": str(msg.get("Subject", "")),
    "bcc": str(msg.get("Bcc", "")),
    "body": "",
    "attachments": [],
}
for part in msg.walk():
    if part.is_multipart():
        continue
    name = part.get_filename()
    if name:
        data = part.get_payload(decode=True)
        out["attachments"].append({"name": name, "size": len(data),
                                   "sha256": hashlib.sha256(data).hexdigest()})
    elif part.get_content_type() == "text/plain":
        out["body"] = part.get_content()
print(json.dumps(out))

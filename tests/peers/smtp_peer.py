#!/usr/bin/python3
"""SMTP peer of the tests: an aiosmtpd server on a loopback port.

Modes: plain, starttls (STARTTLS offered, login only after it) and implicit
(TLS from the first byte). With --auth the account --user/--password may log
in; without it the server offers no AUTH at all. Received mails are written
as files into --maildir. With --log every login attempt is appended to that
file as it arrived ("AUTH <arguments>", "CREDENTIALS <login> <password>"),
so a test can prove that no credentials came. Prints "READY <port>" once it listens and runs until
SIGTERM or until its standard input closes.
"""
import argparse
import asyncio
import functools
import logging
import os
import signal
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, maildir, offer_auth, hide_size=False):
        self.maildir = maildir
        self.offer_auth = offer_auth
        self.hide_size = hide_size
        self.count = 0

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        if not self.offer_auth:
            responses = [r for r in responses if not r[4:].upper().startswith("AUTH")]
        if self.hide_size:
            responses = [r for r in responses if not r[4:].upper().startswith("SIZE")]
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # A recipient "abgelehnt550@..." is refused with that code.
        local = address.split("@")[0]
        if local.startswith("abgelehnt") and local[9:12].isdigit():
            return "%s 5.1.1 <%s>: Recipient address rejected" % (local[9:12], address)
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.maildir:
            self.count += 1
            name = os.path.join(self.maildir, "mail%03d.eml" % self.count)
            with open(name + ".tmp", "wb") as f:
                f.write(b"X-Envelope-From: " + envelope.mail_from.encode() + b"\r\n")
                for rcpt in envelope.rcpt_tos:
                    f.write(b"X-Envelope-To: " + rcpt.encode() + b"\r\n")
                f.write(b"X-Authenticated: " + str(bool(session.authenticated)).encode() + b"\r\n")
                f.write(envelope.original_content)
            os.replace(name + ".tmp", name)
        return "250 OK"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--mode", choices=["plain", "starttls", "implicit"], default="plain")
    p.add_argument("--auth", action="store_true")
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--cert", default="")
    p.add_argument("--key", default="")
    p.add_argument("--maildir", default="")
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--log", default="")
    # The largest mail taken (aiosmtpd's own default without it) and whether
    # EHLO keeps it to itself, so that only the end of the text is refused.
    p.add_argument("--size-limit", type=int, default=0)
    p.add_argument("--hide-size", action="store_true")
    args = p.parse_args()
    # The plain peer asks for a login without TLS on purpose.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    if args.host not in ("127.0.0.1", "::1", "localhost"):
        sys.exit("loopback only")

    ctx = None
    if args.mode != "plain":
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(args.cert, args.key)

    def log(line):
        if args.log:
            with open(args.log, "a", encoding="utf-8", errors="replace") as f:
                f.write(line + "\n")

    def authenticator(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword):
            log("CREDENTIALS %s %s" % (auth_data.login.decode(errors="replace"),
                                       auth_data.password.decode(errors="replace")))
        ok = (args.auth and isinstance(auth_data, LoginPassword)
              and auth_data.login == args.user.encode()
              and auth_data.password == args.password.encode())
        return AuthResult(success=ok, handled=False)

    handler = Handler(args.maildir, args.auth, args.hide_size)

    class LoggingSMTP(SMTP):
        # wraps keeps the command's markers (syntax, allowed before login).
        @functools.wraps(SMTP.smtp_AUTH)
        async def smtp_AUTH(self, arg):
            log("AUTH %s" % arg)
            return await super().smtp_AUTH(arg)

    def factory():
        return LoggingSMTP(handler,
                    hostname="localhost",
                    tls_context=ctx if args.mode == "starttls" else None,
                    authenticator=authenticator,
                    # Plain text and implicit TLS offer the login at once,
                    # STARTTLS only inside TLS, as real servers do.
                    auth_require_tls=(args.mode == "starttls"),
                    auth_required=args.auth,
                    **({"data_size_limit": args.size_limit} if args.size_limit > 0 else {}))

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        factory, host=args.host, port=0, ssl=ctx if args.mode == "implicit" else None))
    port = server.sockets[0].getsockname()[1]
    print("READY %d" % port, flush=True)

    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.add_reader(sys.stdin.fileno(), lambda: sys.stdin.buffer.read1(4096) or loop.stop())
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    main()

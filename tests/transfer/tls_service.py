#!/usr/bin/python3
"""A service for the error reporter's tests, on 127.0.0.1 only, over TLS with
a certificate of its own made for that address.

    tls_service.py ftps FOLDER USER PASSWORD
    tls_service.py smtps FOLDER

FOLDER receives the certificate (cert.pem, which the client is to trust) and,
for ftps, the uploaded files. Once listening the service prints "PORT n";
then one line per event: "LOGIN user" or "REFUSED user" (ftps), and for
smtps "AUTH <the decoded SASL PLAIN credentials, NUL as |>", "FROM <...>",
"RCPT <...>" and "DATA <bytes>". It runs until it is ended."""

import base64
import datetime
import ipaddress
import os
import socket
import ssl
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def make_certificate(folder):
    key = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
    now = datetime.datetime.now(datetime.timezone.utc)
    certificate = (
        x509.CertificateBuilder()
        .subject_name(name)
        .issuer_name(name)
        .public_key(key.public_key())
        .serial_number(x509.random_serial_number())
        .not_valid_before(now - datetime.timedelta(minutes=5))
        .not_valid_after(now + datetime.timedelta(days=1))
        .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), False)
        .add_extension(x509.BasicConstraints(ca=True, path_length=None), True)
        .sign(key, hashes.SHA256())
    )
    cert_path = os.path.join(folder, "cert.pem")
    key_path = os.path.join(folder, "key.pem")
    with open(key_path, "wb") as out:
        out.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                    serialization.NoEncryption()))
    with open(cert_path, "wb") as out:
        out.write(certificate.public_bytes(serialization.Encoding.PEM))
    return cert_path, key_path


def serve_ftps(folder, user, password):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
    from pyftpdlib.servers import FTPServer

    cert_path, key_path = make_certificate(folder)
    upload = os.path.join(folder, "upload")
    os.makedirs(upload, exist_ok=True)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, upload, perm="elradfmw")

    class Handler(TLS_FTPHandler):
        def on_login(self, username):
            say("LOGIN " + username)

        def on_login_failed(self, username, given):
            say("REFUSED " + username)

    class DataHandler(TLS_DTPHandler):
        # libcurl starts a data connection's handshake before it sends the
        # transfer command, which this server takes for a closed connection.
        def readable(self):
            return self._ssl_accepting or super().readable()

    Handler.dtp_handler = DataHandler
    Handler.authorizer = authorizer
    Handler.certfile = cert_path
    Handler.keyfile = key_path
    Handler.tls_control_required = True
    Handler.tls_data_required = True
    Handler.passive_ports = None
    Handler.auth_failed_timeout = 0
    server = FTPServer(("127.0.0.1", 0), Handler)
    say("PORT %d" % server.socket.getsockname()[1])
    server.serve_forever()


def serve_smtps(folder):
    cert_path, key_path = make_certificate(folder)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert_path, key_path)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    say("PORT %d" % listener.getsockname()[1])
    while True:
        link, _ = listener.accept()
        try:
            with context.wrap_socket(link, server_side=True) as tls:
                smtp_session(tls.makefile("rb"), tls)
        except (OSError, ssl.SSLError) as error:
            say("ERROR " + str(error))


def smtp_session(lines, tls):
    def reply(text):
        tls.sendall((text + "\r\n").encode())

    def credentials(encoded):
        decoded = base64.b64decode(encoded.strip())
        say("AUTH " + decoded.replace(b"\0", b"|").decode("utf-8", "replace"))

    reply("220 127.0.0.1 ready")
    while True:
        line = lines.readline()
        if not line:
            return
        command = line.decode("utf-8", "replace").rstrip("\r\n")
        verb = command.split(" ", 1)[0].upper()
        if verb in ("EHLO", "HELO"):
            reply("250-127.0.0.1")
            reply("250 AUTH PLAIN")
        elif verb == "AUTH":
            parts = command.split(" ")
            if len(parts) > 2:
                credentials(parts[2])
            else:
                reply("334 ")
                credentials(lines.readline())
            reply("235 accepted")
        elif verb == "MAIL":
            say("FROM " + command[10:])
            reply("250 ok")
        elif verb == "RCPT":
            say("RCPT " + command[8:])
            reply("250 ok")
        elif verb == "DATA":
            reply("354 go on")
            size = 0
            while True:
                data = lines.readline()
                if not data or data == b".\r\n":
                    break
                size += len(data)
            say("DATA %d" % size)
            reply("250 queued")
        elif verb == "QUIT":
            reply("221 bye")
            return
        else:
            reply("250 ok")


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "ftps":
        serve_ftps(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 3 and sys.argv[1] == "smtps":
        serve_smtps(sys.argv[2])
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)

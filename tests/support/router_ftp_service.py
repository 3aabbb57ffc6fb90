#!/usr/bin/python3
# A router's FTP service for the tests: pyftpdlib serving one folder to one
# account. Usage: router_ftp_service.py ADDRESS PORT ROOT USER PASSWORD [refuse]
# Prints "PORT n" once it listens. With "refuse" it greets every connection
# with 421 and closes it, as a router whose FTP service is not available.
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

address, port, root, user, password = sys.argv[1:6]
refuse = len(sys.argv) > 6 and sys.argv[6] == "refuse"

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")


class RefusingHandler(FTPHandler):
    def handle(self):
        self.respond("421 Service not available, closing control connection.")
        self.close_when_done()


handler = RefusingHandler if refuse else FTPHandler
handler.authorizer = authorizer
server = FTPServer((address, int(port)), handler)
print("PORT %d" % server.socket.getsockname()[1], flush=True)
server.serve_forever()

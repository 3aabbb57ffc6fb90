#!/usr/bin/python3
# A router's FTP service for the tests: pyftpdlib serving one folder to one
# account. Usage: router_ftp_service.py ADDRESS PORT ROOT USER PASSWORD [refuse]
# Prints "PORT n" once it listens. With "refuse" it greets every connection
# with 421 and closes it, as a router whose FTP service is not available.
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.log import logger
from pyftpdlib.servers import FTPServer

address, port, root, user, password = sys.argv[1:6]
mode = sys.argv[6] if len(sys.argv) > 6 else ""

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")


class RefusingHandler(FTPHandler):
    def handle(self):
        self.respond("421 Service not available, closing control connection.")
        self.close_when_done()


class AbortingDTPHandler(DTPHandler):
    def handle_close(self):
        if not self._closed and not self.receive:
            self._resp = ("426 Connection closed; transfer aborted.", logger.debug)
            self.close()
            return
        DTPHandler.handle_close(self)


handler = RefusingHandler if mode == "refuse" else FTPHandler
if mode == "abort":
    handler.dtp_handler = AbortingDTPHandler
handler.authorizer = authorizer
server = FTPServer((address, int(port)), handler)
print("PORT %d" % server.socket.getsockname()[1], flush=True)
server.serve_forever()

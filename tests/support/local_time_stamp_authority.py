#!/usr/bin/env python3
"""An RFC 3161 time stamp authority on 127.0.0.1 for the tests, made in the folder given:
a CA, an authority certificate it signed for time stamping, and a second CA that signed nothing.
Prints the port, then answers POSTs until it is killed:
  /              a reply made by `openssl ts -reply`
  /reject        a reply with status "rejection"
  /garbage       bytes that are no reply
  /other-request a proper reply, to another request
  /hang          no answer at all
  /trickle       a byte of its answer now and then, never the whole
  /huge          an answer of 2 MiB
  /other-authority  a proper reply from another authority, under the second CA
  /expiring      a proper reply signed by a certificate of the first CA made for it, valid for the
                 next two seconds only
"""
import http.server
import os
import subprocess
import sys
import tempfile
import time

folder = sys.argv[1]


def openssl(*arguments, data=None):
    return subprocess.run(['openssl', *arguments], cwd=folder, input=data, check=True,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE).stdout


def make_ca(name):
    openssl('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', name + '.key', '-out', name + '.pem',
            '-days', '3650', '-subj', '/CN=' + name, '-addext', 'basicConstraints=critical,CA:TRUE',
            '-addext', 'keyUsage=critical,keyCertSign,cRLSign')


make_ca('ca')
make_ca('other-ca')
with open(os.path.join(folder, 'tsa.ext'), 'w') as extensions:
    extensions.write('basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n'
                     'extendedKeyUsage=critical,timeStamping\n')
openssl('req', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'tsa.key', '-out', 'tsa.csr', '-subj', '/CN=Test TSA')
openssl('x509', '-req', '-in', 'tsa.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial', '-days', '3650',
        '-extfile', 'tsa.ext', '-out', 'tsa.pem')
openssl('req', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'other-tsa.key', '-out', 'other-tsa.csr',
        '-subj', '/CN=Other TSA')
openssl('x509', '-req', '-in', 'other-tsa.csr', '-CA', 'other-ca.pem', '-CAkey', 'other-ca.key', '-CAcreateserial',
        '-days', '3650', '-extfile', 'tsa.ext', '-out', 'other-tsa.pem')
# `openssl ca` gives a certificate an end to the second.
os.makedirs(os.path.join(folder, 'issued'))
open(os.path.join(folder, 'index.txt'), 'w').close()
with open(os.path.join(folder, 'ca-serial'), 'w') as serial:
    serial.write('1000\n')
with open(os.path.join(folder, 'ca.cnf'), 'w') as config:
    config.write(f"""[ ca ]
default_ca = issuer
[ issuer ]
dir = {folder}
database = $dir/index.txt
unique_subject = no
new_certs_dir = $dir/issued
serial = $dir/ca-serial
default_md = sha256
policy = anything
[ anything ]
commonName = supplied
""")


def authority_section(name, signer, key, certs):
    return f"""[ {name} ]
dir = {folder}
serial = $dir/tsa-serial
crypto_device = builtin
signer_cert = $dir/{signer}
certs = $dir/{certs}
signer_key = $dir/{key}
signer_digest = sha256
default_policy = 1.2.3.4.1
other_policies = 1.2.3.4.5
digests = sha256
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
"""


with open(os.path.join(folder, 'tsa.cnf'), 'w') as config:
    config.write('[ tsa ]\ndefault_tsa = authority\n')
    config.write(authority_section('authority', 'tsa.pem', 'tsa.key', 'ca.pem'))
    config.write(authority_section('other', 'other-tsa.pem', 'other-tsa.key', 'other-ca.pem'))
    config.write(authority_section('expiring', 'expiring-tsa.pem', 'tsa.key', 'ca.pem'))
with open(os.path.join(folder, 'tsa-serial'), 'w') as serial:
    serial.write('01\n')


def certificate_valid_until(seconds_from_now):
    def at(offset):
        return time.strftime('%Y%m%d%H%M%SZ', time.gmtime(time.time() + offset))
    openssl('ca', '-batch', '-config', 'ca.cnf', '-cert', 'ca.pem', '-keyfile', 'ca.key', '-in', 'tsa.csr',
            '-out', 'expiring-tsa.pem', '-notext', '-extfile', 'tsa.ext', '-startdate', at(-60),
            '-enddate', at(seconds_from_now))


def reply_to(query, section='authority'):
    with tempfile.NamedTemporaryFile(dir=folder, suffix='.tsq', delete=False) as request:
        request.write(query)
    try:
        return openssl('ts', '-reply', '-config', 'tsa.cnf', '-section', section, '-queryfile', request.name)
    finally:
        os.unlink(request.name)


class Authority(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        if self.path == '/hang':
            time.sleep(600)
            return
        if self.path == '/trickle':
            self.send_response(200)
            self.send_header('Content-Type', 'application/timestamp-reply')
            self.send_header('Content-Length', '100000')
            self.end_headers()
            for _ in range(2000):
                self.wfile.write(b'0')
                self.wfile.flush()
                time.sleep(0.2)
            return
        if self.path == '/reject':
            body = bytes.fromhex('30053003020102')
        elif self.path == '/huge':
            body = b'0' * (2 * 1024 * 1024)
        elif self.path == '/garbage':
            body = b'not a time stamp reply'
        elif self.path == '/other-request':
            other = openssl('ts', '-query', '-digest', '00' * 32, '-sha256', '-cert')
            body = reply_to(other)
        elif self.path == '/other-authority':
            body = reply_to(query, 'other')
        elif self.path == '/expiring':
            certificate_valid_until(2)
            body = reply_to(query, 'expiring')
        else:
            body = reply_to(query)
        self.send_response(200)
        self.send_header('Content-Type', 'application/timestamp-reply')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Authority)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()

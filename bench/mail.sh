#!/usr/bin/env bash
# A mailbox of 1,000 mails of 200 KB on a Dovecot of the bench's own (127.0.0.1, TLS with a CA made
# here): "hozonix-cli mail fetch" of all of them, unread mails left unread, against curl fetching
# the same mails one by one (the goal: within 1.5x); then the time from a mail saved in the inbox
# to its attachment pending, with the window's watcher and the real reader (the goal: 1 s).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/build/bin"
mails=${MAIL_COUNT:-1000}
work=$(mktemp -d /var/tmp/hozonix-mail.XXXXXX)
chmod 755 "$work"
trap '[[ -f "$work/dovecot.conf" ]] && doveadm -c "$work/dovecot.conf" stop 2>/dev/null; [[ -n "${KEEP:-}" ]] || rm -rf "$work"' EXIT

owner=$(id -un)
[[ $(id -u) -eq 0 ]] && owner=dovecot
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Hozonix Bench CA" -keyout "$work/ca-key.pem" -out "$work/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout "$work/key.pem" -out "$work/server.csr" 2>/dev/null
echo "subjectAltName=IP:127.0.0.1" > "$work/server.ext"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca-key.pem" -CAcreateserial -days 2 \
    -extfile "$work/server.ext" -out "$work/cert.pem" 2>/dev/null
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
login_user=$owner; [[ $(id -u) -eq 0 ]] && login_user=dovenull
cat > "$work/dovecot.conf" <<CONF
protocols = imap
listen = 127.0.0.1
base_dir = $work/run
state_dir = $work/state
log_path = $work/dovecot.log
instance_name = hozonix-bench-$port
ssl = yes
ssl_cert = <$work/cert.pem
ssl_key = <$work/key.pem
auth_mechanisms = plain
default_internal_user = $owner
default_login_user = $login_user
service imap-login {
  inet_listener imap {
    port = 0
  }
  inet_listener imaps {
    port = $port
    ssl = yes
  }
}
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u $work/passwd
}
userdb {
  driver = static
  args = uid=$(id -u "$owner") gid=$(id -g "$owner") home=$work/home/%u
}
mail_location = maildir:~/Maildir
first_valid_uid = 0
CONF
echo "keiri:{PLAIN}secret" > "$work/passwd"
echo secret > "$work/password"
mkdir -p "$work/run" "$work/state" "$work/home/keiri/Maildir/"{cur,new,tmp}
python3 - "$work/home/keiri/Maildir/new" "$mails" <<'PY'
import base64, os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for n in range(1, count + 1):
    pdf = b"%PDF-1.4\n" + os.urandom(150 * 1024)
    body = base64.encodebytes(pdf).replace(b"\n", b"\r\n")
    mail = (b"From: seikyu@example.jp\r\nTo: keiri@example.jp\r\nSubject: invoice %d\r\n"
            b"Date: Mon, 4 Jan 2027 10:00:00 +0900\r\nMIME-Version: 1.0\r\n"
            b"Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n"
            b"Please find the invoice attached.\r\n--b\r\nContent-Type: application/pdf; name=invoice.pdf\r\n"
            b"Content-Transfer-Encoding: base64\r\n\r\n" % n) + body + b"--b--\r\n"
    with open(os.path.join(folder, "%d.bench" % n), "wb") as f:
        f.write(mail)
PY
chown -R "$owner" "$work/home"
dovecot -c "$work/dovecot.conf"
sleep 0.5

mkdir -p "$work/data"
start=$(date +%s.%N)
XDG_DATA_HOME="$work/data" "$bin/hozonix-cli" mail fetch --server 127.0.0.1 --port "$port" --ca-file "$work/ca.pem" \
    --user keiri --password-file "$work/password" > "$work/fetched.txt" 2>/dev/null
ours=$(echo "$(date +%s.%N) - $start" | bc)
fetched=$(wc -l < "$work/fetched.txt")

start=$(date +%s.%N)
for ((uid = 1; uid <= mails; ++uid)); do
    curl -s --cacert "$work/ca.pem" -u keiri:secret "imaps://127.0.0.1:$port/INBOX;UID=$uid" -o /dev/null
done
reference=$(echo "$(date +%s.%N) - $start" | bc)

printf '| mail: %s mails of 200 KB fetched from a local IMAP server (%s saved) | %.2f s | curl one by one %.2f s; goal 1.5x | %.2fx |\n' \
    "$mails" "$fetched" "$ours" "$reference" "$(echo "$ours / $reference" | bc -l)"
pending=$("$bin/hozonix_bench_mail_pending" "$work/pending" "$(head -1 "$work/fetched.txt")" 2>"$work/pending.log") || { echo "pending bench failed: $(tail -3 "$work/pending.log")" >&2; exit 1; }
printf '| mail: a saved mail to its attachment pending (watcher and reader) | %.0f ms | goal 1,000 ms | %.2fx the goal |\n' \
    "$pending" "$(echo "$pending / 1000" | bc -l)"

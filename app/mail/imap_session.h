/*
 * Lets mail code keep one IMAP session across commands and fetches, and look at a server's
 * certificate without logging in.
 */
#pragma once

#include "mail/mail_functions.h"

namespace hozonix::imap {

ImapSession *open(const ImapServer &server);
void close(ImapSession *session);
ImapAnswer command(ImapSession *session, const QByteArray &folder, const QByteArray &command, qint64 limit);
ImapAnswer fetch(ImapSession *session, const QByteArray &folder, qint64 uidValidity, qint64 uid, qint64 limit);
ServerCertificate certificate(const ImapServer &server);

} // namespace hozonix::imap

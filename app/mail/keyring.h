/*
 * Declares the keyring calls with the signatures of the keyring pointers in MailFunctions, so the
 * module's table can hold them directly.
 */
#pragma once

#include "mail/mail_functions.h"

namespace hozonix::keyring {

bool available();
bool lookUp(const QString &server, const QString &user, PasswordSink sink, void *context, QString *error);
bool store(const QString &server, const QString &user, const char *password, QString *error);
bool forget(const QString &server, const QString &user, QString *error);

} // namespace hozonix::keyring

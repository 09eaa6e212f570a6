/*
 * Gathers the IMAP and keyring functions in one constant table and exports a C function that
 * returns its address.
 */
#include "mail/imap_session.h"
#include "mail/keyring.h"
#include "mail/mail_functions.h"

namespace {

// Filled by position: the order must follow the members of MailFunctions.
const hozonix::MailFunctions functions {
    hozonix::imap::open,
    hozonix::imap::close,
    hozonix::imap::command,
    hozonix::imap::fetch,
    hozonix::imap::certificate,
    hozonix::keyring::available,
    hozonix::keyring::lookUp,
    hozonix::keyring::store,
    hozonix::keyring::forget,
};

} // namespace

extern "C" Q_DECL_EXPORT const hozonix::MailFunctions *hozonixMailFunctions()
{
    return &functions;
}

#pragma once

#include <QString>

namespace hozonix {

// The tax agency signs its register files with OpenPGP, in a signature file beside each one
// ("<file>.sig" or "<file>.asc"). The agency's public key is the file named in the section
// [register] of "settings.ini" (publicKey=, as downloaded from the agency's site, armoured or not);
// the check is GnuPG's gpgv.
class RegisterSignature
{
public:
    enum class Outcome { verified, noSignature, noKey };

    // The key set in the settings; empty when none.
    static QString configuredKey();
    static void setConfiguredKey(const QString &keyFile);

    // Checks the file's signature when there is one and a key to check it with. A signature that
    // does not fit (or cannot be checked for another reason) raises with the user's message.
    static Outcome check(const QString &dataFile, const QString &keyFile);

    // What the outcome means to the user, for the file's name.
    static QString describe(Outcome outcome, const QString &fileName);
};

} // namespace hozonix

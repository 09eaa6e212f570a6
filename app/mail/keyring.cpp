/*
 * Keeps, finds and removes mailbox passwords in the desktop's Secret Service through libsecret's
 * blocking calls. Storing, looking up and clearing name an entry by the same two attributes,
 * server and user, under one schema, so the pair must be spelled alike in all three. Each result
 * goes through one helper that turns a GError into a bool and an optional message.
 */
#include "mail/keyring.h"

#include <libsecret/secret.h>

#include <memory>

namespace hozonix::keyring {

namespace {

// One password per server and account.
const SecretSchema *schema()
{
    // Static because its address is returned. The entry with the null name ends the attribute
    // list.
    static const SecretSchema passwords {
        "io.github.hozonix.Mailbox",
        SECRET_SCHEMA_NONE,
        {
            {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &passwords;
}

// Takes a GError's message and frees it; true when there was none.
bool succeeded(GError *failure, QString *error)
{
    if (!failure)
        return true;
    // The text is copied before the error that owns it is freed; a caller that wants no message
    // passes null.
    if (error)
        *error = QString::fromUtf8(failure->message);
    g_error_free(failure);
    return false;
}

} // namespace

bool available()
{
    GError *failure = nullptr;
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &failure);
    if (service)
        g_object_unref(service);
    // The helper comes first so that a GError is freed in any case. The service was already
    // released above, and here its pointer is only tested for null.
    return succeeded(failure, nullptr) && service;
}

bool lookUp(const QString &server, const QString &user, PasswordSink sink, void *context, QString *error)
{
    GError *failure = nullptr;
    // Named variables keep the UTF-8 bytes alive for the whole call, which receives bare pointers
    // into them.
    const QByteArray serverName = server.toUtf8();
    const QByteArray userName = user.toUtf8();
    gchar *password = secret_password_lookup_sync(schema(), nullptr, &failure, "server", serverName.constData(),
                                                  "user", userName.constData(), nullptr);
    if (!succeeded(failure, error))
        return false;
    // No error and no password means nothing is stored: `error` stays untouched, which tells this
    // case from a failure.
    if (!password)
        return false;
    // The bytes are freed on the next line, so the sink must copy what it wants to keep. The size
    // leaves out the closing null.
    sink(context, password, strlen(password));
    secret_password_free(password); // wipes it
    return true;
}

bool store(const QString &server, const QString &user, const char *password, QString *error)
{
    GError *failure = nullptr;
    const QByteArray serverName = server.toUtf8();
    const QByteArray userName = user.toUtf8();
    // The label is for people reading their keyring; lookups go by the attributes. Both arguments
    // are filled in one pass, so a "%2" inside a user name stays as it is.
    const QByteArray label = QStringLiteral("Hozonix メール取り込み（%1@%2）").arg(user, server).toUtf8();
    secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), password, nullptr, &failure,
                               "server", serverName.constData(), "user", userName.constData(), nullptr);
    return succeeded(failure, error);
}

bool forget(const QString &server, const QString &user, QString *error)
{
    GError *failure = nullptr;
    const QByteArray serverName = server.toUtf8();
    const QByteArray userName = user.toUtf8();
    secret_password_clear_sync(schema(), nullptr, &failure, "server", serverName.constData(), "user",
                               userName.constData(), nullptr);
    // Clearing an entry that does not exist raises no error, so it counts as success.
    return succeeded(failure, error);
}

} // namespace hozonix::keyring

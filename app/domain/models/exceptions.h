#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace hozonix {

// Base of the program's own errors: a message for the user, and what() in UTF-8.
class HozonixException : public std::exception
{
public:
    explicit HozonixException(QString message);
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A value that breaks its rule. Only a negative id carries no message.
class ValidationException : public HozonixException
{
public:
    explicit ValidationException(std::optional<QString> message);
    bool hasMessage() const { return m_hasMessage; }

private:
    bool m_hasMessage;
};

// A document or one of its information records is missing where it must exist.
class ConsistencyException : public HozonixException
{
public:
    ConsistencyException();
};

// The data were written by a newer release of the program.
class DatabaseVersionException : public HozonixException
{
public:
    explicit DatabaseVersionException(QString message);
};

} // namespace hozonix

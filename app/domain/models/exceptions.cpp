/*
 * Builds the program's errors, each constructor passing its user-facing text to the shared base.
 */
#include "exceptions.h"

using namespace Qt::StringLiterals;

namespace hozonix {

// Initialisation follows declaration order, so m_message is filled before it is encoded. The UTF-8
// copy is a member because what() returns a pointer into it.
HozonixException::HozonixException(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

// With no message given, message() still returns this default text while hasMessage() is false.
ValidationException::ValidationException(std::optional<QString> message)
    : HozonixException(message.value_or(u"IDに負の値は使えません。"_s))
    , m_hasMessage(message.has_value())
{
}

ConsistencyException::ConsistencyException()
    : HozonixException(u"文書のデータが見つかりません。ほかの操作で変更された可能性があります。"_s)
{
}

DatabaseVersionException::DatabaseVersionException(QString message)
    : HozonixException(std::move(message))
{
}

} // namespace hozonix

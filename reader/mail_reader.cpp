#include "mail_reader.h"

#include "e_invoice_reader.h"
#include "html_text.h"

#include <QDateTime>
#include <QJsonArray>

#include <gmime/gmime.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

template<typename T>
struct GObjectDeleter
{
    void operator()(T *object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template<typename T>
using GObjectPointer = std::unique_ptr<T, GObjectDeleter<T>>;

struct GFreeDeleter
{
    void operator()(void *memory) const { g_free(memory); }
};
using GString = std::unique_ptr<char, GFreeDeleter>;

void initializeGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// --- Japanese text as mail programs send it -----------------------------------------------------

// Converts with iconv through GLib; characters it cannot convert become "?", so that one wrong
// byte never loses the rest of a body.
QString convertWithIconv(const QByteArray &bytes, const char *charset)
{
    gsize written = 0;
    GError *error = nullptr;
    GString converted(g_convert_with_fallback(bytes.constData(), gssize(bytes.size()), "UTF-8", charset, "?", nullptr,
                                              &written, &error));
    if (error)
        g_error_free(error);
    if (!converted)
        return {};
    return QString::fromUtf8(converted.get(), qsizetype(written));
}

// ISO-2022-JP as Japanese mail programs write it: JIS X 0208 with the vendors' additions (circled
// numbers, "㈱") that iconv's strict ISO-2022-JP refuses. Its two-byte characters are turned into
// Shift_JIS arithmetically and read as Windows' code page 932, which has those additions.
QString decodeIso2022Jp(const QByteArray &bytes)
{
    enum class Set { ascii, jis0208, katakana };
    Set set = Set::ascii;
    QByteArray shiftJis;
    shiftJis.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const auto c = quint8(bytes[at]);
        if (c == 0x1B && at + 2 < bytes.size()) {
            const char a = bytes[at + 1];
            const char b = bytes[at + 2];
            if (a == '$' && (b == 'B' || b == '@')) {
                set = Set::jis0208;
                at += 2;
                continue;
            }
            if (a == '(' && (b == 'B' || b == 'J')) {
                set = Set::ascii;
                at += 2;
                continue;
            }
            if (a == '(' && b == 'I') {
                set = Set::katakana;
                at += 2;
                continue;
            }
        }
        if (c == '\r' || c == '\n') {
            set = Set::ascii; // a line ends every set
            shiftJis += char(c);
            continue;
        }
        if (set == Set::jis0208 && c >= 0x21 && c <= 0x7E && at + 1 < bytes.size()) {
            const auto second = quint8(bytes[at + 1]);
            if (second >= 0x21 && second <= 0x7E) {
                const int row = c;
                const int cell = second;
                const int lead = ((row + 1) >> 1) + (row <= 0x5E ? 0x70 : 0xB0);
                int trail = (row & 1) ? cell + (cell <= 0x5F ? 0x1F : 0x20) : cell + 0x7E;
                shiftJis += char(lead);
                shiftJis += char(trail);
                ++at;
                continue;
            }
        }
        if (set == Set::katakana && c >= 0x21 && c <= 0x5F) {
            shiftJis += char(c + 0x80);
            continue;
        }
        shiftJis += char(c);
    }
    return convertWithIconv(shiftJis, "CP932");
}

bool isUtf8(const QByteArray &bytes)
{
    return g_utf8_validate(bytes.constData(), gssize(bytes.size()), nullptr);
}

// A text in the charset the mail names; one it does not name is recognised as ISO-2022-JP by its
// escapes, else taken as UTF-8 when it is valid, else as Shift_JIS.
QString decodeText(const QByteArray &bytes, const char *declared)
{
    const QByteArray charset = QByteArray(declared ? g_mime_charset_iconv_name(declared) : "").toUpper();
    if (charset.startsWith("ISO-2022-JP") || (charset.isEmpty() && bytes.contains("\x1b$")))
        return decodeIso2022Jp(bytes);
    if (charset == "SHIFT_JIS" || charset == "SJIS" || charset == "SHIFT-JIS" || charset == "X-SJIS"
        || charset == "CP932" || charset == "WINDOWS-31J" || charset == "MS932")
        return convertWithIconv(bytes, "CP932");
    if (charset.isEmpty() || charset == "US-ASCII" || charset == "UTF-8" || charset == "UTF8")
        return isUtf8(bytes) ? QString::fromUtf8(bytes) : convertWithIconv(bytes, "CP932");
    QString text = convertWithIconv(bytes, charset.constData());
    // A charset iconv does not know: the bytes as UTF-8, or as Shift_JIS.
    if (text.isEmpty() && !bytes.isEmpty())
        return isUtf8(bytes) ? QString::fromUtf8(bytes) : convertWithIconv(bytes, "CP932");
    return text;
}

// A header as GMime decoded it. Old Japanese mail programs put ISO-2022-JP in headers as it is,
// without encoded words; its escapes are read here.
QString headerText(const char *value)
{
    if (!value)
        return {};
    const QByteArray bytes(value);
    QString text = bytes.contains('\x1b') ? decodeIso2022Jp(bytes) : QString::fromUtf8(bytes);
    text.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
    return text.left(mail_limits::maxHeaderCharacters).trimmed();
}

// One RFC 2047 encoded word's bytes ("=?charset?B?...?=" or "?Q?"), its charset into `charset`.
std::optional<QByteArray> encodedWordBytes(const QByteArray &word, QByteArray &charset)
{
    if (!word.startsWith("=?") || !word.endsWith("?="))
        return std::nullopt;
    const QByteArray inner = word.mid(2, word.size() - 4);
    const qsizetype first = inner.indexOf('?');
    if (first <= 0 || first + 2 >= inner.size() || inner[first + 2] != '?')
        return std::nullopt;
    charset = inner.left(first);
    // RFC 2231 adds a language after a star ("UTF-8*ja").
    if (const qsizetype star = charset.indexOf('*'); star >= 0)
        charset.truncate(star);
    const char encoding = char(inner[first + 1] & ~0x20);
    const QByteArray text = inner.mid(first + 3);
    if (encoding == 'B')
        return QByteArray::fromBase64(text);
    if (encoding != 'Q')
        return std::nullopt;
    QByteArray decoded;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == '_') {
            decoded += ' ';
        } else if (text[at] == '=' && at + 2 < text.size()) {
            bool ok = false;
            const int value = text.mid(at + 1, 2).toInt(&ok, 16);
            decoded += ok ? char(value) : '=';
            at += ok ? 2 : 0;
        } else {
            decoded += text[at];
        }
    }
    return decoded;
}

// A header's raw value as Japanese mail programs write it: encoded words, which may cut a
// character in two and whose padding must not end the next one, so each word is decoded alone
// and the bytes of neighbours in one charset are joined before they are read; raw bytes between
// them read by what they look like (ISO-2022-JP escapes, UTF-8, Shift_JIS).
QString decodedHeader(const char *raw)
{
    if (!raw)
        return {};
    QByteArray value(raw);
    value.replace("\r\n", "").replace('\n', "");
    QString text;
    QByteArray pending;
    QByteArray pendingCharset;
    const auto flush = [&] {
        if (!pending.isEmpty())
            text += decodeText(pending, pendingCharset.isEmpty() ? nullptr : pendingCharset.constData());
        pending.clear();
    };
    bool afterWord = false;
    qsizetype at = 0;
    while (at < value.size()) {
        // "=?charset?B?text?=": the end is looked for after the charset's and the encoding's marks.
        const qsizetype start = value.indexOf("=?", at);
        const qsizetype charsetEnd = start < 0 ? -1 : value.indexOf('?', start + 2);
        const qsizetype encodingEnd = charsetEnd < 0 ? -1 : value.indexOf('?', charsetEnd + 1);
        const qsizetype end = encodingEnd < 0 ? -1 : value.indexOf("?=", encodingEnd + 1);
        QByteArray charset;
        const std::optional<QByteArray> word =
            end < 0 ? std::nullopt : encodedWordBytes(value.mid(start, end + 2 - start), charset);
        if (!word) {
            const QByteArray rest = value.mid(at, start < 0 ? -1 : start + 2 - at);
            if (!pendingCharset.isEmpty())
                flush();
            pendingCharset.clear();
            pending += rest;
            at += rest.size();
            afterWord = false;
            continue;
        }
        const QByteArray between = value.mid(at, start - at);
        // Space between two encoded words is not part of the text.
        if (!(afterWord && between.trimmed().isEmpty())) {
            if (!pendingCharset.isEmpty())
                flush();
            pendingCharset.clear();
            pending += between;
        }
        if (pendingCharset.compare(charset, Qt::CaseInsensitive) != 0) {
            flush();
            pendingCharset = charset;
        }
        pending += *word;
        at = end + 2;
        afterWord = true;
    }
    flush();
    return text;
}

QString addressesText(InternetAddressList *list)
{
    if (!list || internet_address_list_length(list) == 0)
        return {};
    const GString text(internet_address_list_to_string(list, nullptr, FALSE));
    return headerText(text.get());
}

QString firstAddress(InternetAddressList *list)
{
    for (int index = 0; list && index < internet_address_list_length(list); ++index) {
        InternetAddress *address = internet_address_list_get_address(list, index);
        if (INTERNET_ADDRESS_IS_MAILBOX(address))
            return headerText(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address))).toLower();
    }
    return {};
}

// --- the parts ----------------------------------------------------------------------------------

// The kind of document its first bytes make it, whatever the mail declares.
QString documentKind(const QByteArray &bytes)
{
    if (bytes.left(1024).contains("%PDF-"))
        return u"pdf"_s;
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return u"jpg"_s;
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return u"png"_s;
    // An e-invoice: XML that reads as a UBL Invoice or CreditNote.
    const QByteArray start = bytes.left(64).trimmed();
    if ((start.startsWith('<') || start.startsWith("\xEF\xBB\xBF")) && readEInvoice(bytes).failure.isEmpty())
        return u"xml"_s;
    return {};
}

// The part's content with its transfer encoding (base64, quoted-printable, uuencode) undone.
QByteArray decodedContent(GMimePart *part)
{
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content)
        return {};
    const GObjectPointer<GMimeStream> memory(g_mime_stream_mem_new());
    if (g_mime_data_wrapper_write_to_stream(content, memory.get()) < 0)
        return {};
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

bool isType(GMimeObject *object, const char *type, const char *subtype)
{
    GMimeContentType *contentType = g_mime_object_get_content_type(object);
    return contentType && g_mime_content_type_is_type(contentType, type, subtype);
}

// A file uuencoded into a text: "begin 644 name", lines of encoded bytes, "end".
struct UuencodedFile
{
    QByteArray name;
    QByteArray bytes;
};

// One line of uuencode: its length character, then groups of four characters for three bytes.
// False when the line is not one.
bool uudecodeLine(const QByteArray &line, QByteArray &out)
{
    if (line.isEmpty())
        return false;
    const auto value = [](char c) { return (quint8(c) - 32) & 63; };
    const int length = value(line[0]);
    if (length == 0)
        return true;
    if ((line.size() - 1) * 3 / 4 < length)
        return false;
    QByteArray decoded;
    for (qsizetype at = 1; at < line.size() && decoded.size() < length; at += 4) {
        const auto c = [&](qsizetype i) { return at + i < line.size() ? value(line[at + i]) : 0; };
        decoded += char((c(0) << 2) | (c(1) >> 4));
        decoded += char(((c(1) & 15) << 4) | (c(2) >> 2));
        decoded += char(((c(2) & 3) << 6) | c(3));
    }
    out += decoded.left(length);
    return true;
}

// Takes the uuencoded files out of a plain body (which keeps the rest); a block that breaks off
// stays in the text as it was.
QList<UuencodedFile> takeUuencoded(QByteArray &body)
{
    QList<UuencodedFile> files;
    if (!body.contains("begin "))
        return files;
    QList<QByteArray> lines = body.split('\n');
    QList<QByteArray> kept;
    for (qsizetype at = 0; at < lines.size(); ++at) {
        const QByteArray line = lines[at].endsWith('\r') ? lines[at].chopped(1) : lines[at];
        const QList<QByteArray> words = line.split(' ');
        const bool begins = words.size() >= 3 && words[0] == "begin" && words[1].size() == 3
            && std::all_of(words[1].cbegin(), words[1].cend(), [](char c) { return c >= '0' && c <= '7'; });
        if (!begins) {
            kept << lines[at];
            continue;
        }
        UuencodedFile file { line.mid(words[0].size() + words[1].size() + 2), {} };
        qsizetype end = at + 1;
        bool whole = false;
        for (; end < lines.size(); ++end) {
            const QByteArray encoded = lines[end].endsWith('\r') ? lines[end].chopped(1) : lines[end];
            if (encoded == "end") {
                whole = true;
                break;
            }
            if (!uudecodeLine(encoded, file.bytes))
                break;
        }
        if (!whole) {
            kept << lines[at];
            continue;
        }
        files << file;
        at = end;
    }
    if (!files.isEmpty())
        body = kept.join('\n');
    return files;
}

// A mail's headers as a block of text: the forwarded mails' within the body.
QString headerBlock(const MailContents &mail)
{
    QStringList lines;
    const auto line = [&](const QString &label, const QString &value) {
        if (!value.isEmpty())
            lines << label % u"："_s % value;
    };
    line(u"差出人"_s, mail.from);
    line(u"宛先"_s, mail.to);
    line(u"CC"_s, mail.cc);
    line(u"日時"_s, mail.date.isEmpty() ? QString() : QDateTime::fromString(mail.date, Qt::ISODate).toString(u"yyyy/MM/dd HH:mm"_s));
    line(u"件名"_s, mail.subject);
    return lines.join(u'\n');
}

// A header of the mail decoded by the reader itself, or by GMime when the raw value is not there.
QString rawHeader(GMimeMessage *message, const char *name)
{
    GMimeHeader *header = g_mime_header_list_get_header(g_mime_object_get_header_list(GMIME_OBJECT(message)), name);
    if (!header)
        return {};
    QString text = decodedHeader(g_mime_header_get_raw_value(header));
    text.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
    return text.simplified().left(mail_limits::maxHeaderCharacters);
}

void readHeaders(GMimeMessage *message, MailContents &mail)
{
    InternetAddressList *from = g_mime_message_get_from(message);
    mail.from = rawHeader(message, "From");
    if (mail.from.isEmpty())
        mail.from = addressesText(from);
    mail.fromAddress = firstAddress(from);
    mail.to = rawHeader(message, "To");
    mail.cc = rawHeader(message, "Cc");
    mail.subject = rawHeader(message, "Subject");
    mail.messageId = headerText(g_mime_message_get_message_id(message));
    if (GDateTime *date = g_mime_message_get_date(message)) {
        const GString iso(g_date_time_format(date, "%Y-%m-%dT%H:%M:%S%:z"));
        mail.date = QString::fromUtf8(iso.get());
    }
}

// Walks the parts without recursion, so that no mail can run the stack out, and within the
// limits on parts and depth.
class PartWalk
{
public:
    explicit PartWalk(MailContents &mail)
        : m_mail(mail)
    {
    }

    // False (with the mail's failure said) when the mail passes a limit.
    bool walk(GMimeObject *root)
    {
        std::vector<Step> steps { { root, 0, false } };
        int parts = 0;
        while (!steps.empty()) {
            const Step step = steps.back();
            steps.pop_back();
            if (!step.object)
                continue;
            if (++parts > mail_limits::maxParts) {
                m_mail.failure = u"メールの部分が多すぎます（上限%1）"_s.arg(mail_limits::maxParts);
                return false;
            }
            if (step.depth > mail_limits::maxDepth) {
                m_mail.failure = u"メールの入れ子が深すぎます（上限%1段）"_s.arg(mail_limits::maxDepth);
                return false;
            }
            if (GMIME_IS_MESSAGE_PART(step.object)) {
                GMimeMessage *inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(step.object));
                if (!inner)
                    continue;
                MailContents forwarded;
                readHeaders(inner, forwarded);
                appendBody(u"―――― 転送されたメール ――――\n"_s % headerBlock(forwarded));
                steps.push_back({ g_mime_message_get_mime_part(inner), step.depth + 1, true });
            } else if (GMIME_IS_MULTIPART(step.object)) {
                GMimeMultipart *multipart = GMIME_MULTIPART(step.object);
                const int count = g_mime_multipart_get_count(multipart);
                if (count > mail_limits::maxParts) {
                    m_mail.failure = u"メールの部分が多すぎます（上限%1）"_s.arg(mail_limits::maxParts);
                    return false;
                }
                std::vector<GMimeObject *> children;
                for (int index = 0; index < count; ++index)
                    children.push_back(g_mime_multipart_get_part(multipart, index));
                if (isType(step.object, "multipart", "alternative"))
                    children = { preferredAlternative(children) };
                // Pushed last to first, so that they are taken in the mail's order.
                for (auto child = children.rbegin(); child != children.rend(); ++child)
                    steps.push_back({ *child, step.depth + 1, step.forwarded });
            } else if (GMIME_IS_PART(step.object)) {
                takePart(GMIME_PART(step.object), step.forwarded);
            }
        }
        return true;
    }

private:
    struct Step
    {
        GMimeObject *object;
        int depth;
        bool forwarded;
    };

    // Of the alternatives, the plain text; else the first that is not HTML (a multipart with
    // the HTML and its pictures); else the HTML.
    static GMimeObject *preferredAlternative(const std::vector<GMimeObject *> &children)
    {
        for (GMimeObject *child : children) {
            if (isType(child, "text", "plain"))
                return child;
        }
        for (GMimeObject *child : children) {
            if (!isType(child, "text", "html"))
                return child;
        }
        return children.empty() ? nullptr : children.front();
    }

    void appendBody(QString text)
    {
        text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
        text = text.trimmed();
        if (text.isEmpty())
            return;
        if (!m_mail.body.isEmpty())
            m_mail.body += u"\n\n"_s;
        m_mail.body += text;
        if (m_mail.body.size() > mail_limits::maxBodyCharacters)
            m_mail.body.truncate(mail_limits::maxBodyCharacters);
    }

    void takePart(GMimePart *part, bool forwarded)
    {
        GMimeObject *object = GMIME_OBJECT(part);
        const char *filename = g_mime_part_get_filename(part);
        const bool text = isType(object, "text", "plain") || isType(object, "text", "html");
        const char *disposition = g_mime_object_get_disposition(object);
        const bool attached = filename || (disposition && g_ascii_strcasecmp(disposition, "attachment") == 0);
        QByteArray bytes = decodedContent(part);
        if (text && !attached) {
            const char *charset = g_mime_object_get_content_type_parameter(object, "charset");
            // Old mail programs put attachments into a plain body as uuencoded blocks.
            const QList<UuencodedFile> files = isType(object, "text", "plain") ? takeUuencoded(bytes) : QList<UuencodedFile>();
            const QString decoded = decodeText(bytes, charset);
            appendBody(isType(object, "text", "html") ? htmlToText(decoded) : decoded);
            for (const UuencodedFile &file : files) {
                MailAttachment attachment;
                attachment.kind = documentKind(file.bytes);
                attachment.name = cleanName(decodeText(file.name, charset), attachment.kind,
                                            int(m_mail.attachments.size()) + 1);
                attachment.declaredType = u"text/plain (uuencode)"_s;
                attachment.forwarded = forwarded;
                attachment.bytes = file.bytes;
                m_mail.attachments.append(std::move(attachment));
            }
            return;
        }
        MailAttachment attachment;
        attachment.kind = documentKind(bytes);
        attachment.name = cleanName(headerText(filename), attachment.kind, int(m_mail.attachments.size()) + 1);
        if (GMimeContentType *type = g_mime_object_get_content_type(object)) {
            const GString mimeType(g_mime_content_type_get_mime_type(type));
            attachment.declaredType = headerText(mimeType.get());
        }
        attachment.forwarded = forwarded;
        attachment.bytes = bytes;
        m_mail.attachments.append(std::move(attachment));
    }

    // The name without folders or control characters; one made up when there is none.
    static QString cleanName(QString name, const QString &kind, int number)
    {
        name.replace(u'\\', u'/');
        name = name.section(u'/', -1);
        QString clean;
        for (const QChar c : std::as_const(name)) {
            if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
                clean += c;
        }
        clean = clean.trimmed();
        while (clean.startsWith(u'.'))
            clean.remove(0, 1);
        if (clean.isEmpty())
            clean = u"添付ファイル%1"_s.arg(number) + (kind.isEmpty() ? QString() : u'.' + kind);
        return clean.left(200);
    }

    MailContents &m_mail;
};

// Counts what would make the parser's own work unbounded before it starts: the parts' headers
// (every multipart and forwarded mail has a Content-Type) and the boundary lines.
std::optional<QString> pastLimits(const QByteArray &bytes)
{
    qsizetype contentTypes = 0;
    qsizetype boundaries = 0;
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (bytes[at] == '-' && at + 1 < bytes.size() && bytes[at + 1] == '-')
            ++boundaries;
        else if ((bytes[at] == 'C' || bytes[at] == 'c') && qstrnicmp(bytes.constData() + at, "content-type:",
                                                                       std::min<qsizetype>(13, bytes.size() - at)) == 0)
            ++contentTypes;
        const qsizetype end = bytes.indexOf('\n', at);
        at = end < 0 ? bytes.size() : end + 1;
    }
    if (contentTypes > mail_limits::maxParts || boundaries > qsizetype(mail_limits::maxParts) * 20)
        return u"メールの部分が多すぎます（上限%1）"_s.arg(mail_limits::maxParts);
    return std::nullopt;
}

} // namespace

QString MailContents::text() const
{
    QString text = headerBlock(*this);
    if (!body.isEmpty())
        text += u"\n\n"_s % body;
    if (!attachments.isEmpty()) {
        QStringList names;
        for (const MailAttachment &attachment : attachments)
            names << attachment.name;
        text += u"\n\n添付："_s % names.join(u"、"_s);
    }
    return text;
}

QJsonObject MailContents::summary() const
{
    QJsonArray files;
    for (const MailAttachment &attachment : attachments) {
        files.append(QJsonObject { { u"name"_s, attachment.name }, { u"type"_s, attachment.declaredType },
            { u"kind"_s, attachment.kind }, { u"size"_s, double(attachment.bytes.size()) },
            { u"forwarded"_s, attachment.forwarded } });
    }
    return { { u"from"_s, from }, { u"fromAddress"_s, fromAddress }, { u"to"_s, to }, { u"cc"_s, cc },
        { u"subject"_s, subject }, { u"date"_s, date }, { u"messageId"_s, messageId }, { u"body"_s, body },
        { u"attachments"_s, files } };
}

MailContents readMail(int document)
{
    MailContents mail;
    struct stat info {};
    if (::fstat(document, &info) != 0 || !S_ISREG(info.st_mode)) {
        mail.failure = u"ファイルがありません"_s;
        return mail;
    }
    if (info.st_size > mail_limits::maxMailBytes) {
        mail.failure = u"メールが大きすぎます（上限%1 MB）"_s.arg(mail_limits::maxMailBytes / (1024 * 1024));
        return mail;
    }
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t read = ::pread(document, bytes.data() + got, size_t(bytes.size() - got), got);
        if (read <= 0)
            break;
        got += read;
    }
    bytes.truncate(got);
    if (const std::optional<QString> past = pastLimits(bytes)) {
        mail.failure = *past;
        return mail;
    }
    initializeGMime();
    const GObjectPointer<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size())));
    const GObjectPointer<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
    GMimeParserOptions *options = g_mime_parser_options_new();
    const char *fallbacks[] = { "UTF-8", "CP932", "EUC-JP", "ISO-8859-1", nullptr };
    g_mime_parser_options_set_fallback_charsets(options, fallbacks);
    g_mime_parser_options_set_rfc2047_compliance_mode(options, GMIME_RFC_COMPLIANCE_LOOSE);
    g_mime_parser_options_set_parameter_compliance_mode(options, GMIME_RFC_COMPLIANCE_LOOSE);
    const GObjectPointer<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), options));
    g_mime_parser_options_free(options);
    if (!message || !g_mime_message_get_mime_part(message.get())) {
        mail.failure = u"メールとして読めません"_s;
        return mail;
    }
    readHeaders(message.get(), mail);
    if (mail.from.isEmpty() && mail.subject.isEmpty() && mail.date.isEmpty()) {
        mail.failure = u"メールとして読めません（差出人・件名・日時がありません）"_s;
        return mail;
    }
    PartWalk walk(mail);
    if (!walk.walk(g_mime_message_get_mime_part(message.get())))
        return mail;
    return mail;
}

} // namespace hozonix

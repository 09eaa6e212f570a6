// The frames between the program and hozonix-reader, received by either side: the first byte of
// the input says whose side (even: the reader taking requests; odd: the program taking answers)
// and the size of the pieces the bytes arrive in.

#include "application/services/reading/e_invoice.h"
#include "application/services/reading/e_invoice_check.h"
#include "application/services/reading/mail_answers.h"
#include "application/services/reading/reader_answers.h"
#include "document_text_reader.h"
#include "fuzz_input.h"
#include "protocol/reader_protocol.h"

using namespace hozonix;

namespace {

void asTheReader(QByteArrayView bytes, quint8 choice)
{
    reader_protocol::FrameReader frames(reader_protocol::maxRequestBytes);
    bool broken = false;
    fuzz::inPieces(bytes, choice, [&](const char *piece, qsizetype length) {
        if (broken)
            return;
        frames.append(piece, length);
        while (const std::optional<QJsonObject> request = frames.next(broken)) {
            const ReaderRequest read = ReaderRequest::fromMessage(*request);
            volatile qsizetype kept = read.name.size() + read.pageLimit + read.pageTimeMs;
            (void)kept;
        }
    });
}

// The answers as they would be taken: through `take`, until one says it was the last or broke the rules.
template<typename Answers>
void takeAll(QByteArrayView bytes, quint8 choice, Answers &answers)
{
    reader_protocol::FrameReader frames(reader_protocol::maxAnswerBytes);
    bool over = false;
    fuzz::inPieces(bytes, choice, [&](const char *piece, qsizetype length) {
        if (over)
            return;
        frames.append(piece, length);
        bool broken = false;
        while (!over) {
            const std::optional<QJsonObject> answer = frames.next(broken);
            if (!answer)
                break;
            try {
                over = answers.take(*answer) != ReaderProcess::Answer::more;
            } catch (const std::exception &) {
                over = true;
            }
        }
        over = over || broken;
    });
}

// A mail's answers: nothing it says makes the mail hold more than its own size.
void asTheProgramReadingAMail(QByteArrayView bytes, quint8 choice)
{
    constexpr qint64 mailBytes = 4096;
    MailAnswers answers(mailBytes, choice & 2);
    takeAll(bytes, choice, answers);
    qint64 held = 0;
    for (const MailAttachment &attachment : answers.outcome().attachments) {
        if (attachment.bytes.size() > attachment.size || attachment.size > mailBytes)
            __builtin_trap();
        held += attachment.bytes.size();
    }
    if (held > mailBytes)
        __builtin_trap();
}

// An e-invoice's data as the program takes it and recomputes its figures: within its bounds.
void asTheProgramReadingAnInvoice(QByteArrayView bytes, quint8 choice)
{
    reader_protocol::FrameReader frames(reader_protocol::maxAnswerBytes);
    fuzz::inPieces(bytes, choice, [&](const char *piece, qsizetype length) {
        frames.append(piece, length);
        bool broken = false;
        while (const std::optional<QJsonObject> answer = frames.next(broken)) {
            const std::optional<EInvoice> invoice = e_invoice_answers::fromJson(answer->value(u"invoice").toObject());
            if (!invoice)
                continue;
            if (invoice->lines.size() > e_invoice_answers::maxLines || invoice->number.size() > 255)
                __builtin_trap();
            volatile qsizetype findings = eInvoiceFindings(*invoice).size();
            (void)findings;
        }
    });
}

void asTheProgram(QByteArrayView bytes, quint8 choice)
{
    if (choice & 8)
        return asTheProgramReadingAnInvoice(bytes, choice);
    if (choice & 4)
        return asTheProgramReadingAMail(bytes, choice);
    ReaderAnswers answers(100, choice & 2);
    takeAll(bytes, choice, answers);
    const ReadDocument outcome = answers.outcome();
    if (outcome.text.size() > ReaderAnswers::maxTextCharacters + answers.pagesRead())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::Input input = fuzz::split(data, size);
    if (input.choice & 1)
        asTheProgram(input.rest, input.choice >> 1);
    else
        asTheReader(input.rest, input.choice >> 1);
    return 0;
}

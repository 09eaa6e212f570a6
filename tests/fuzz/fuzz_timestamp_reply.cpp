// An RFC 3161 authority's reply, a stored time stamp token, and the certificates the store keeps
// for an authority, as the program checks them (OpenSSL's DER parsing, the signature, the chain up
// to the certificates the token carries). The first byte of the input says which.

#include "fuzz_input.h"
#include "infrastructure/timestamp/time_stamp_protocol.h"

using namespace hozonix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray message = QByteArrayLiteral("the history's newest entry");
    static const time_stamp_protocol::Request request = time_stamp_protocol::request(message, {});
    const fuzz::Input input = fuzz::split(data, size);
    const QByteArray bytes = input.rest.toByteArray();
    switch (input.choice % 3) {
    case 0:
        time_stamp_protocol::acceptReply(bytes, request, std::nullopt);
        break;
    case 1:
        time_stamp_protocol::verifyToken(bytes, message, std::nullopt);
        break;
    default:
        if (const auto certificates = time_stamp_protocol::certificatesInDer(bytes))
            for (const QByteArray &certificate : *certificates)
                time_stamp_protocol::subjectOf(certificate);
    }
    return 0;
}

#include "ocr_engine.h"

#include "utilities/error_text.h"
#include "utilities/module_library.h"

using namespace Qt::StringLiterals;

namespace hozonix::ocr_engine {

namespace {

const OcrFunctions &functions()
{
    // The engine would otherwise spread one page over every core; reading is background work.
    // Read by the OpenMP runtime when the module brings it in.
    if (!qEnvironmentVariableIsSet("OMP_THREAD_LIMIT"))
        qputenv("OMP_THREAD_LIMIT", "1");
    return module_library::functions<OcrFunctions>(u"ocr.so"_s, ocrFunctionsSymbol,
                                                   u"文字を読み取る部品（OCR）を読み込めません"_s);
}

} // namespace

OcrOutcome recognize(const QImage &image, int timeLimitMs, const std::atomic_bool &stop)
{
    OcrOutcome outcome = functions().recognize(image, timeLimitMs, &stop);
    // Not the picture's fault: the documents must not be marked unreadable for it.
    if (outcome.status == OcrStatus::unavailable)
        throw runtimeError(outcome.detail);
    return outcome;
}

} // namespace hozonix::ocr_engine

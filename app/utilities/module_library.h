#pragma once

#include <QString>

namespace hozonix::module_library {

// Where the modules are: data/ beside the program unless set before the first load (hozonix-cli is
// installed apart from the program's folder).
void setFolder(const QString &folder);

// The function table of a module of the program (data/<fileName> beside the program), loaded
// the first time it is asked for, from any thread. Parts with large libraries of their own (Qt PDF,
// the OCR engine) live in such modules so that the program starts without them. Raises with
// `failureText` and the reason when the module cannot be loaded; the next call tries again.
const void *functionTable(const QString &fileName, const char *entrySymbol, const QString &failureText);

template<typename Table>
const Table &functions(const QString &fileName, const char *entrySymbol, const QString &failureText)
{
    return *static_cast<const Table *>(functionTable(fileName, entrySymbol, failureText));
}

} // namespace hozonix::module_library

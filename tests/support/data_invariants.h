#pragma once

#include <QStringList>

namespace hozonix::test {

// What must hold of the live data after any fault: the main database passes its integrity check,
// every document has its stored file and its information records (and no record or file row is
// without its document), and every recorded file is on disk. Returns what is wrong; empty when
// sound. Reads the files on connections of its own.
QStringList dataProblems();

// One line per document, "id:group:trash:records:files", in id order: what a fault must not change.
QStringList documentSummary();

// Runs the steps the program runs when it starts (leftovers of a cut-short restore, the version
// check, the groups and the newest list); throws what the user would be shown.
void startLikeTheProgram();

} // namespace hozonix::test

// Outside a fuzzing build, a fuzz target is a test: it runs every input kept in its corpus (the
// seeds, and every input a fuzzer ever found a fault with) once, under whatever sanitizers the
// build has.

#include "fuzz_input.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER\n", argv[0]);
        return 2;
    }
    int inputs = 0;
    QDirIterator files(QString::fromLocal8Bit(argv[1]), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
        ++inputs;
    }
    if (inputs == 0) {
        std::fprintf(stderr, "no input in %s\n", argv[1]);
        return 1;
    }
    std::printf("%d passed, 0 failed\n", inputs);
    return 0;
}

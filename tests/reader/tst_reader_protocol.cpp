// The frames between the program and the reader, as either side receives them from the other.

#include "protocol/reader_protocol.h"

#include <QTest>

#include <deque>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace hozonix;
using namespace Qt::StringLiterals;

// As the byte strings below show, a frame is a four-byte length, highest byte first, followed by
// that many bytes of JSON, which must be an object.
class TestReaderProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A steady stream of frames keeps no more than the frame in progress: 150 pages of a MiB
    // pass through while the reader holds about one of them.
    void aSteadyStreamIsHeldOneFrameAtATime()
    {
        reader_protocol::FrameReader frames(reader_protocol::maxAnswerBytes);
        // The text alone is 1 MiB, so with the JSON around it the frame takes 17 pieces of 64 KiB,
        // the last one short.
        const QByteArray page = reader_protocol::frame({ { u"page"_s, 0 }, { u"text"_s, QString(1 << 20, u'x') } });
        qsizetype largest = 0;
        int taken = 0;
        for (int sent = 0; sent < 150; ++sent) {
            for (qsizetype at = 0; at < page.size(); at += 64 * 1024) {
                frames.append(page.constData() + at, std::min<qsizetype>(64 * 1024, page.size() - at));
                bool broken = false;
                while (frames.next(broken))
                    ++taken;
                QVERIFY(!broken);
                // Measured after finished frames are taken out. After 16 pieces 1 MiB is held,
                // just under a whole frame; a reader that kept used bytes would go past that.
                largest = std::max(largest, frames.held());
            }
        }
        QCOMPARE(taken, 150);
        QVERIFY2(largest < page.size(), qPrintable(QString::number(largest)));
    }

    void framesThatCanNeverBeMessagesAreBroken_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Says 65537 bytes but brings none, so the reader has to refuse on the length alone
        // instead of waiting for the rest.
        QTest::newRow("past the limit") << QByteArray("\x00\x01\x00\x01", 4);
        // Read as a signed 32-bit number this would be -1 and slip under a limit.
        QTest::newRow("the largest length") << QByteArray("\xff\xff\xff\xff", 4);
        // The literal is split because a, b and c are hex digits and would be read as part of
        // \x03.
        QTest::newRow("not JSON") << QByteArray("\x00\x00\x00\x03" "abc", 7);
        QTest::newRow("an array") << QByteArray("\x00\x00\x00\x02[]", 6);
    }

    void framesThatCanNeverBeMessagesAreBroken()
    {
        QFETCH(QByteArray, bytes);
        reader_protocol::FrameReader frames(reader_protocol::maxRequestBytes);
        frames.append(bytes.constData(), bytes.size());
        bool broken = false;
        QVERIFY(!frames.next(broken));
        // next() also returns nothing for a frame that is still incomplete; only this flag tells
        // the two apart.
        QVERIFY(broken);
    }

    // A request arrives with its document's descriptor, close-on-exec, however the bytes are cut.
    void aRequestCarriesItsDocument()
    {
        int pair[2];
        QCOMPARE(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        const int document = ::open("/dev/null", O_RDONLY);
        QVERIFY(reader_protocol::sendWithFile(pair[0], { { u"op"_s, u"read"_s } }, document));
        ::close(document);
        reader_protocol::FrameReader frames(reader_protocol::maxRequestBytes);
        std::deque<int> files;
        // The sender's descriptor is closed by now; the one received is a separate descriptor,
        // which the test has to close itself.
        QVERIFY(reader_protocol::receive(pair[1], frames, files) > 0);
        bool broken = false;
        const std::optional<QJsonObject> request = frames.next(broken);
        QVERIFY(request);
        QCOMPARE(request->value(u"op"_s).toString(), u"read"_s);
        QCOMPARE(files.size(), size_t(1));
        QVERIFY(::fcntl(files.front(), F_GETFD) & FD_CLOEXEC);
        ::close(files.front());
        ::close(pair[0]);
        ::close(pair[1]);
    }
};

QTEST_GUILESS_MAIN(TestReaderProtocol)
#include "tst_reader_protocol.moc"

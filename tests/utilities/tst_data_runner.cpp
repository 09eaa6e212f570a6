/*
 * Checks what callers of DataRunner rely on: work runs away from the calling thread and in the
 * order it was handed over, captured values outlive the call, and an exception reaches whoever
 * awaits the task.
 */
#include "support/await_task.h"
#include "utilities/data_runner.h"

#include <QCoroTask>
#include <QTest>
#include <QThread>

#include <stdexcept>

using namespace hozonix;
using namespace Qt::StringLiterals;

class TestDataRunner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runsOffTheUiThreadInOrder()
    {
        QThread *const uiThread = QThread::currentThread();
        QList<int> order;
        QThread *worker = nullptr;
        auto first = DataRunner::run([&] {
            // The delay gives the second task time to overtake, so work running in parallel would
            // give 2, 1.
            QThread::msleep(50);
            worker = QThread::currentThread();
            order.append(1);
            return 1;
        });
        auto second = DataRunner::run([&] { order.append(2); });
        // Both tasks write to locals captured by reference, so both are awaited before order is
        // read.
        QCOMPARE(test::awaitTask(std::move(first)), 1);
        test::awaitTask(std::move(second));
        QCOMPARE(order, QList<int>({1, 2}));
        QVERIFY(worker != uiThread);
    }

    void workKeepsWhatItCaptured()
    {
        const QString text = u"取引先"_s.repeated(20);
        auto task = DataRunner::run([text] { return text.size(); });
        QCOMPARE(test::awaitTask(std::move(task)), text.size());
    }

    void carriesTheExceptionUnchanged()
    {
        // The return type is written out because a lambda that only throws would be deduced as
        // void.
        auto failing = DataRunner::run([]() -> int { throw std::invalid_argument("broken input"); });
        try {
            test::awaitTask(std::move(failing));
            QFAIL("the exception was lost");
        } catch (const std::invalid_argument &error) {
            QCOMPARE(QByteArray(error.what()), QByteArray("broken input"));
        }
    }
};

QTEST_GUILESS_MAIN(TestDataRunner)
#include "tst_data_runner.moc"

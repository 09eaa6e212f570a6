#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

namespace hozonix {

enum class DialogKind { alert, yesNo, notice };
enum class DialogAnswer { dismissed, ok, yes, no };

struct DialogRequest
{
    DialogKind kind = DialogKind::alert;
    QString title;
    QString message;
    QWidget *context = nullptr; // the calling screen; the dialog stands over its window
};

// Shows the program's standard dialogs. The real one draws them over the window; tests put a
// scripted one in its place so that no test ever waits on a person.
class DialogPresenter
{
public:
    virtual ~DialogPresenter() = default;
    virtual QCoro::Task<DialogAnswer> present(DialogRequest request) = 0;
    virtual void showSnackBar(QWidget *context, const QString &message) = 0;
};

} // namespace hozonix

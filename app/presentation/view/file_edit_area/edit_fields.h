#pragma once

#include "presentation/forms/record_form.h"

#include <QWidget>

class QCheckBox;

namespace hozonix {

class IconMark;

// "ごみ箱": moves the document to the trash and back. Always enabled.
class EditCheckboxIsTrash : public QWidget
{
    Q_OBJECT
public:
    explicit EditCheckboxIsTrash(EditForm &form, QWidget *parent = nullptr);
    bool isTicked() const;
    // Shows the record's trash flag.
    void showRecord();

private:
    // Sets tick and icon colour without touching the record. It hides QWidget::show() for calls
    // made through this class.
    void show(bool ticked);

    EditForm &m_form;
    IconMark *m_icon;
    QCheckBox *m_box;
};

} // namespace hozonix

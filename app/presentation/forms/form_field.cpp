/*
 * Finds the fields by walking all the widgets below the root, casting each one because FormField
 * is no QObject and findChildren cannot search for it.
 */
#include "form_field.h"

#include <QWidget>

namespace hozonix::form {

namespace {
QList<FormField *> fieldsBelow(QWidget *root)
{
    QList<FormField *> fields;
    const auto widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (auto *field = dynamic_cast<FormField *>(widget))
            fields.append(field);
    }
    return fields;
}
} // namespace

bool validate(QWidget *root)
{
    bool valid = true;
    // validate() stands left of && so that it still runs after an earlier failure.
    for (FormField *field : fieldsBelow(root))
        valid = field->validate() && valid;
    return valid;
}

void save(QWidget *root)
{
    for (FormField *field : fieldsBelow(root))
        field->save();
}

} // namespace hozonix::form

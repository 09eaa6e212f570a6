#pragma once

#include <QWidget>

namespace hozonix {

// "設定": where documents come from and how they are read and checked, one section each with a
// line of help under it: the intake folder, the register of qualified invoice issuers, the time
// stamps' authority and the limits of reading a document.
class SettingsView : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsView(QWidget *parent = nullptr);
};

} // namespace hozonix

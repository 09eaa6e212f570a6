#pragma once

#include <QWidget>

namespace hozonix {

// The limits of reading one document ([reading] in "settings.ini"), each a number in its range,
// stored as it is changed and used from the next document read.
class ReadingLimitsRow : public QWidget
{
    Q_OBJECT
public:
    explicit ReadingLimitsRow(QWidget *parent = nullptr);
};

} // namespace hozonix

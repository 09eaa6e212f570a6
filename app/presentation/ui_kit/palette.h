#pragma once

#include <QColor>

namespace hozonix::palette {

// The program's blue colour scheme and the dialog colours, in one place.
inline const QColor primary(0x19, 0x76, 0xd2);
inline const QColor primaryDark(0x0d, 0x47, 0xa1);
inline const QColor primaryLight(0xbb, 0xde, 0xfb);
inline const QColor surfaceTint(0xee, 0xf4, 0xfb);
inline const QColor alert(0xd3, 0x2f, 0x2f);
inline const QColor question(0xf5, 0x7c, 0x00);
inline const QColor notice(0x38, 0x8e, 0x3c);
inline const QColor text(0x21, 0x21, 0x21);

} // namespace hozonix::palette

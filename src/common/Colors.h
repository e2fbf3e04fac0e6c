#pragma once
#include <QColor>

namespace tirm {
// Text colours of the status strip and of the result texts.
inline const QColor kColorError{144, 0, 0};
inline const QColor kColorSuccess{0, 144, 0};
inline const QColor kColorInfo{0, 0, 144};
}  // namespace tirm

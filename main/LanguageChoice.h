#pragma once

class QLocale;

namespace vexa::pc {

// The interface language (the settings value language_type) that suits a system locale:
// 0 English, 1 Simplified Chinese, 2 Traditional Chinese, 3 Japanese, 4 German, 5 Spanish.
int languageTypeForLocale(const QLocale& locale);

}  // namespace vexa::pc

#pragma once

// Qt's own texts (the file dialog's, the standard buttons', the context menus') in the app's
// language, Chinese, from the catalogues Qt's translations folder holds (Debian's
// qt6-translations-l10n).
class QtTranslations {
public:
    // Installs the catalogues in the application, once; false when they cannot be read (the
    // texts stay English).
    static bool install();
};

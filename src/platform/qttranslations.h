#pragma once

// Qt's own texts (file dialogs, print dialog, standard buttons) in German,
// from the translations the system installs for Qt.
namespace QtTranslations {
// Installs the German Qt translation on the running application; false when
// no translation file was found (Qt then stays in English).
bool installGerman();
}

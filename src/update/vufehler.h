#pragma once
#include "platform/meldungsdialog.h"

namespace VarnoUpdate {

// The update program's message dialog: caption and text set by the caller,
// one button, Cancel by default, OK for success and information.
class TFormFehler : public MeldungsDialog
{
    Q_OBJECT
public:
    explicit TFormFehler(QWidget *owner = nullptr);

    // caption, text; ok: button kind OK; oben: stays on top.
    static void Zeige(QWidget *owner, const QString &caption, const QString &text, bool ok = false,
                      bool oben = false);

private:
    void FormCreate();
};
}

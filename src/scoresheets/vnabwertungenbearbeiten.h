#pragma once
#include "core/varnoformular.h"

// The window for the deductions of one exercise; it holds no controls yet and
// is closed through its title bar.
class TFormAbwertungenBearbeiten : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormAbwertungenBearbeiten(QWidget *owner = nullptr);
};

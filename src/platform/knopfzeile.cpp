/*
 * Builds a dialog's button row or column from Knopf descriptions. The factory functions only fill
 * in descriptions. Reihe later creates each QPushButton, writes its pointer through ziel into the
 * caller's variable, and connects klick with the form as context. Ok marks its button as the
 * default, and Abbrechen's click closes the form with mrCancel.
 */
#include "knopfzeile.h"

#include "modalresult.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace Knoepfe {

Knopf Raum()
{
    // A null ziel is what Reihe turns into a stretch.
    return {};
}

Knopf Eigener(QPushButton *&ziel, const QString &name, const QString &text, std::function<void()> klick)
{
    Knopf k;
    // The caller's pointer variable must still exist when Zeile or Spalte runs, because Reihe
    // writes the new button into it.
    k.ziel = &ziel;
    k.name = name;
    k.text = text;
    k.klick = std::move(klick);
    return k;
}

Knopf Ok(QPushButton *&ziel, std::function<void()> klick)
{
    return Eigener(ziel, QStringLiteral("BitBtnOK"), QStringLiteral("OK"), std::move(klick)).alsStandard();
}

Knopf Abbrechen(QPushButton *&ziel, QDialog *form)
{
    return Eigener(ziel, QStringLiteral("BitBtnAbbrechen"), QStringLiteral("&Abbrechen"), Schliesst(form, mrCancel));
}

Knopf Hilfe(QPushButton *&ziel, std::function<void()> klick)
{
    return Eigener(ziel, QStringLiteral("BitBtnHilfe"), QStringLiteral("&Hilfe"), std::move(klick));
}

std::function<void()> Schliesst(QDialog *form, int ergebnis)
{
    // The form is captured as a raw pointer; because Reihe connects with the form as context, the
    // connection ends when the form is destroyed.
    return [form, ergebnis] { form->done(ergebnis); };
}

namespace {
template<class Layout>
Layout *Reihe(QWidget *form, std::initializer_list<Knopf> teile)
{
    // The layout is returned without a parent; the caller must install it.
    auto *zeile = new Layout;
    for (const Knopf &t : teile) {
        if (!t.ziel) {
            zeile->addStretch();
            continue;
        }
        auto *b = new QPushButton(t.text, form);
        b->setObjectName(t.name);
        if (t.standard)
            b->setDefault(true);
        if (!t.autoStandard)
            b->setAutoDefault(false);
        // An empty klick leaves the button unconnected, so the dialog can connect it itself.
        if (t.klick)
            QObject::connect(b, &QPushButton::clicked, form, t.klick);
        *t.ziel = b;
        zeile->addWidget(b);
    }
    return zeile;
}
}

QHBoxLayout *Zeile(QWidget *form, std::initializer_list<Knopf> teile)
{
    return Reihe<QHBoxLayout>(form, teile);
}

QVBoxLayout *Spalte(QWidget *form, std::initializer_list<Knopf> teile)
{
    return Reihe<QVBoxLayout>(form, teile);
}
}

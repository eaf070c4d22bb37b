#pragma once
#include <QDialog>
#include <QPalette>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Window styles: Fusion with one named palette each.
namespace Fensterstil {
// The style of a fresh installation.
inline constexpr const char *Standard = "Amethyst Kamri";
// Names of all styles, sorted.
QStringList Namen();
bool Bekannt(const QString &name);
QPalette Palette(const QString &name);
// Applies the style to the whole program; false for an unknown name.
bool Anwenden(const QString &name);
// Name of the style applied last ("Windows" before any).
QString Aktiv();
}

// The window style dialog of the Extras menu.
class TFormWindowsStil : public QDialog
{
    Q_OBJECT
public:
    explicit TFormWindowsStil(QWidget *owner = nullptr);

    QLabel *StAktuell;
    QListWidget *LBStil;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;

    int ShowModal();
    void SetzeStil();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void BitBtnOKClick();
    void LBStilDblClick();
    QString Gewaehlt() const;

    QString Stil; // the stored style when the dialog opened
    bool m_activated = false;
};

#pragma once
#include <QAbstractTableModel>
#include "core/varnoformular.h"
#include <QList>
#include <QSqlDatabase>
#include <QStringList>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class ReportEngine;
class TScrollDBGrid;

// The registered template versions with their unwritten changes: inserts,
// changes and deletes are held here until anwenden() writes them together.
class TReportListe : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    bool Oeffnen(QSqlDatabase db, QString *error = nullptr);
    int einfuegen(const QString &name, const QString &nummer);
    // Changes a row; on an empty list (row < 0) it adds one. Returns the row.
    int aendern(int row, const QString &name, const QString &nummer);
    void loeschen(int row);
    // Writes every held change in one transaction; on a failure nothing is
    // written and the changes stay held.
    bool anwenden(QSqlDatabase db, QString *error = nullptr);
    bool geaendert() const;

    QString name(int row) const;
    QString nummer(int row) const;
    int finde(const QString &name) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Zeile
    {
        QString name, nummer, alterName;
        bool neu = false, geaendert = false;
    };
    QList<Zeile> m_zeilen;
    QStringList m_geloescht;   // old names of deleted rows that exist in the table
};

// "Report - Registrierung": the list of registered template versions.
class TFormReports : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormReports(QWidget *owner = nullptr);

    TScrollDBGrid *DBGridReports;
    QProgressBar *PBAktualisieren;
    QLabel *LLV;
    QLineEdit *EditReportOrdner;
    QToolButton *SBSystemOrdner;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;
    QMenu *PMReports;
    QAction *PMNeu;
    QAction *PMAendern;
    QAction *PMLoeschen;
    QAction *ReportBearbeiten;
    QAction *PMAktualisieren;

    TReportListe *IBQReports;
    ReportEngine *frxReportReports;

    ~TFormReports() override;

    void BitBtnOKClick();
    void SBSystemOrdnerClick();
    void PMNeuClick();
    void PMAendernClick();
    void PMLoeschenClick();
    void ReportBearbeitenClick();
    void PMAktualisierenClick();
    void BitBtnHilfeClick();

    int aktuelleZeile() const;

protected:

private:

    void FormActivate() override;
    void geheZu(int row);
};

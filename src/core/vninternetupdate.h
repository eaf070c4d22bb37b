#pragma once
#include "varnoformular.h"
#include <QString>

class HttpsDownload;
struct HttpsResult;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class VarnoListe;

// The internet update: fetches the version file and the update package over
// HTTPS and hands over to the update program.
class TFormInternetUpdate : public VarnoFormular
{
    Q_OBJECT
public:
    explicit TFormInternetUpdate(QWidget *owner = nullptr);
    ~TFormInternetUpdate() override;

    QLabel *StDownload;
    QProgressBar *PBar;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnUpdate;
    QPushButton *BitBtnAbbrechen;
    QPushButton *BitBtnHilfe;
    QLabel *CountLabel;
    QLabel *CountLabel2;
    QTimer *Timer1;
    VarnoListe *IBQOptionen;
    VarnoListe *IBQUpdateVersion;
    HttpsDownload *SslHttpCli;

    // When true, Download first asks the version file and downloads only a newer version.
    bool PruefeVersion = false;

    // Is UpdateVersion newer than the running program? A faulty text is reported and counts as not newer.
    bool UpdateOK(const QString &UpdateVersion);
    // Fetches and reads the version file; empty when a newer version exists, otherwise why not.
    QString HoleVersionsdatei(QString &UpdateVersion, QString &Updatetyp, QString &Pflichtversion);
    // True when the last HoleVersionsdatei could not fetch the file (already reported).
    bool VersionsdateiFehlt() const { return m_abrufGescheitert; }
    // Deletes every file directly in the folder; a file that stays is reported, false.
    bool LeereUpdateOrdner(const QString &Ordner);
    // Starts the download of URL into Datei and returns at once.
    void LadeUpdateHerunter(const QString &URL, const QString &Datei);

    // The minimum versions announced so far, in order of arrival.
    bool OeffneUpdateVersion();
    bool FuegeUpdateVersionEin(const QString &Version);

    // A column of the options row, trimmed.
    QString Option(const QString &column) const;


    void BitBtnOKClick();
    void BitBtnUpdateClick();

protected:

private:
    void FormCreate();
    void FormActivate() override;
    void SslHttpCliProgress(qint64 received, qint64 total);
    void SslHttpCliRequestDone(const HttpsResult &result);
    void Meldung(const QString &text);

    QString m_ziel;
    QString m_url;
    bool m_abrufGescheitert = false;
};

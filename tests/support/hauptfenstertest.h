#pragma once
// The fixture of the test programs that drive the whole main window: a
// program folder of its own, recording seams, the data module and the window;
// modal dialogs answer from a table and are recorded.
#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "platform/modalresult.h"
#include "platform/seams.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <memory>

class HauptfensterTest : public QObject
{
    Q_OBJECT

protected:
    RecordingSeams seams;
    QString ordner;
    std::unique_ptr<TDMVarnoIB> dm;
    std::unique_ptr<TFormVarno50> w;
    // Answers by dialog class; unlisted dialogs are cancelled.
    QHash<QString, std::function<int(QDialog *)>> antworten;
    QStringList dialoge;      // class of every modal dialog, in order
    QStringList fenster;      // "class|caption" of every modal dialog, in order
    QStringList meldungen;    // "caption|text" of every message, the caption of every question
    int frageAntwort = mrYes; // the answer to a question not in antworten

    // A runtime folder of this process, so that its one-instance lock stays its own.
    static void eigenerLaufzeitordner();
    // Fresh recording seams at this moment, the echo unanswered; no answers yet.
    void nimmAuf(const QDateTime &uhr);
    // Modal dialogs are recorded and answered from antworten (see above).
    void beantworteDialoge();
    // A program folder with database and programs, the settings pointing at it.
    void neueInstallation();
    // A new installation, the data module connected to its database; false
    // (with the reason logged) when it did not connect.
    [[nodiscard]] bool verbinde();
    // A new window without start parameters; a data module first when there is none.
    void starteFenster();
    // A new window, activated and running; the records start empty. False
    // when the activation ended the program.
    [[nodiscard]] bool starte();
    // Window, data module and seams gone.
    void raeumeAuf();

    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }
    // What of this kind the seams were asked, in order.
    QStringList aufrufe(const QString &kind) const;
    int anzahl(const QString &kind, const QString &what = QString()) const;
};

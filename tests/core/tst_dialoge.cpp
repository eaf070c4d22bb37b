// The shared message and question dialogs, the list grid and the database location dialog.
#include "core/varnodatmodib.h"
#include "core/vndatenbank.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "core/vnlookup.h"
#include "platform/radiogroup.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "varnotest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>

// Runs every dialog test against the platform seams: most tests install a RecordingSeams whose
// onModal stands in for the modal run and inspects or drives the dialog, and each test removes the
// seam again before its checks so that later tests start without it.
class TstDialoge : public QObject
{
    Q_OBJECT

    // Shows the dialog for real and sends a key once it is up.
    static int zeigeUndTippe(QDialog &d, Qt::Key key)
    {
        // The zero timer fires only once exec() has started its event loop, so the key reaches a
        // shown dialog; with the dialog as context the call is dropped if the dialog is gone
        // first. The fallback done(-2) makes exec() return a value no row expects, so a key that
        // fails to close the dialog makes the comparison fail instead of blocking the run.
        QTimer::singleShot(0, &d, [&d, key] {
            QTest::keyClick(&d, key);
            if (d.isVisible()) // the key did not close it
                d.done(-2);
        });
        return d.exec();
    }

private slots:
    void fehlerFarbeUndKnopf_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QColor>("farbe");
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("ergebnis");
        // Enter and Escape close either kind; the one button is the default.
        QTest::newRow("Fehler Escape") << false << QColor(Qt::red) << "Abbrechen" << int(Qt::Key_Escape) << int(mrCancel);
        QTest::newRow("Fehler Enter") << false << QColor(Qt::red) << "Abbrechen" << int(Qt::Key_Return) << int(mrCancel);
        QTest::newRow("Fehler Enter Ziffernblock") << false << QColor(Qt::red) << "Abbrechen" << int(Qt::Key_Enter) << int(mrCancel);
        QTest::newRow("Erfolg Enter") << true << QColor(Qt::black) << "OK" << int(Qt::Key_Return) << int(mrOk);
        QTest::newRow("Erfolg Escape") << true << QColor(Qt::black) << "OK" << int(Qt::Key_Escape) << int(mrCancel);
    }
    void fehlerFarbeUndKnopf()
    {
        QFETCH(bool, ok);
        QFETCH(QColor, farbe);
        QFETCH(QString, knopf);
        QFETCH(int, taste);
        QFETCH(int, ergebnis);
        RecordingSeams seams;
        int r = -1;
        QColor gesehen;
        QString knopfText;
        bool fernwartung = true;
        bool standard = false;
        // The seam receives the dialog that Zeige built, so the static_cast relies on Zeige
        // passing a TFormFehler. Colour, button text and default flag are read before the dialog
        // is shown, and zeigeUndTippe then runs it for real so the key is handled by the dialog
        // itself.
        seams.onModal = [&](QDialog *d) {
            auto *f = static_cast<TFormFehler *>(d);
            gesehen = f->LFehler->palette().color(QPalette::WindowText);
            knopfText = f->BitBtnAbbrechen->text();
            standard = f->BitBtnAbbrechen->isDefault();
            r = zeigeUndTippe(*d, Qt::Key(taste));
            fernwartung = f->SBTeamViewer->isVisible();
            return r;
        };
        Seams::install(&seams);
        TFormFehler::Zeige(nullptr, QStringLiteral("Test - Meldung"), QStringLiteral("Text!!!"), farbe, ok);
        Seams::install(nullptr);
        QCOMPARE(gesehen, farbe);
        QCOMPARE(knopfText, knopf);
        QCOMPARE(r, ergebnis);
        QVERIFY(standard);
        QVERIFY(!fernwartung);
        // The seam logs each modal call, and the first detail of the first call must be the title
        // handed to Zeige.
        QCOMPARE(seams.calls.first().detail.first(), QStringLiteral("Test - Meldung"));
    }

    void fehlerTextHoehe()
    {
        TFormFehler kurz;
        kurz.LFehler->setText(QStringLiteral("Kurz!!!"));
        // The label is moved away on purpose; the expected y after show() shows that showing
        // places it again, with short text set lower than text long enough to wrap.
        kurz.LFehler->move(kurz.LFehler->x(), 5);
        kurz.show();
        QCOMPARE(kurz.LFehler->y(), 67);
        TFormFehler lang;
        lang.LFehler->setText(QString(120, QLatin1Char('W')));
        lang.show();
        QCOMPARE(lang.LFehler->y(), 60);
        QCOMPARE(lang.windowTitle(), QStringLiteral("Fehler-Meldung"));
        QCOMPARE(lang.BitBtnAbbrechen->text(), QStringLiteral("Abbrechen"));
    }

    void frageAntworten_data()
    {
        QTest::addColumn<int>("taste"); // 0: click Ja, -1: close window
        QTest::addColumn<int>("ergebnis");
        // Enter and Escape both end in mrNo, because the focus starts on BitBtnNein, as checked
        // below; closing the window counts as No as well.
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(mrNo);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(mrNo);
        QTest::newRow("Fenster zu") << -1 << int(mrNo);
        QTest::newRow("Ja") << 0 << int(mrYes);
    }
    void frageAntworten()
    {
        QFETCH(int, taste);
        QFETCH(int, ergebnis);
        TFormLoeschAbfrage f;
        f.setWindowTitle(QStringLiteral("Löschen"));
        f.LLoeschAbfrage->setText(QStringLiteral("Wirklich?"));
        QWidget *fokus = nullptr;
        // The focus is read inside the timer, after exec() has shown the dialog but before the
        // chosen action, so it is the initial focus.
        QTimer::singleShot(0, &f, [&] {
            fokus = f.focusWidget();
            if (taste == 0)
                f.BitBtnJa->click();
            else if (taste == -1)
                f.close();
            else
                QTest::keyClick(&f, Qt::Key(taste));
        });
        QCOMPARE(f.exec(), ergebnis);
        QCOMPARE(fokus, f.BitBtnNein);
        QVERIFY(!f.SBTeamViewer->isVisible());
    }

    void frageNurJaIstJa()
    {
        RecordingSeams seams;
        Seams::install(&seams);
        // Frage answers true only for mrYes: mrNo, mrCancel, 0 and even mrOk all give false.
        for (int antwort : {int(mrNo), int(mrCancel), 0, int(mrOk)}) {
            seams.onModal = [antwort](QDialog *) { return antwort; };
            QVERIFY(!TFormLoeschAbfrage::Frage(nullptr, QStringLiteral("F"), QStringLiteral("?")));
        }
        seams.onModal = [](QDialog *) { return int(mrYes); };
        QVERIFY(TFormLoeschAbfrage::Frage(nullptr, QStringLiteral("F"), QStringLiteral("?")));
        Seams::install(nullptr);
    }

    void fernwartungFehlt()
    {
        // g_Ordner points to a folder below the scratch directory that the test never fills, so
        // the remote maintenance module is not found there and the click must report its absence.
        g_Ordner = VarnoTest::scratchDir() + QStringLiteral("/leer/");
        RecordingSeams seams;
        QStringList texte;
        seams.onModal = [&](QDialog *d) {
            // The dialog is not cast here, so the label is looked up by its object name LFehler.
            texte << d->windowTitle() + QLatin1Char('|') + d->findChild<QLabel *>(QStringLiteral("LFehler"))->text();
            return int(mrCancel);
        };
        Seams::install(&seams);
        TFormLoeschAbfrage f;
        f.TeamViewer = true;
        f.show();
        QVERIFY(f.SBTeamViewer->isVisible());
        f.SBTeamViewer->click();
        Seams::install(nullptr);
        QCOMPARE(texte, QStringList{QStringLiteral("Fernwartung   ---   Meldung|Modul Rustdesk ist NICHT vorhanden!")});
        // The message is answered with mrCancel, and the query dialog must still be open
        // afterwards.
        QVERIFY(f.isVisible());
    }

    // The list box of the main window finds its columns by field name, also
    // when the list is read (again) after the key was given, and shows NULL or
    // an unknown key as an empty box.
    void lookupHaeltSchluessel()
    {
        // Like a query model: each read is one reset.
        struct Liste : QStandardItemModel
        {
            void lies(const QList<std::pair<int, QString>> &zeilen)
            {
                // Inside the blocker, the signals from clear() and the appended rows are
                // suppressed, so a view sees one reading as exactly one reset; endResetModel lies
                // outside the blocker, so modelReset still arrives.
                beginResetModel();
                {
                    const QSignalBlocker still(this);
                    clear();
                    setHorizontalHeaderLabels({QStringLiteral("TEXT"), QStringLiteral("DISZI_ID")});
                    for (const auto &[id, text] : zeilen)
                        appendRow({new QStandardItem(text), new QStandardItem(QString::number(id))});
                }
                endResetModel();
            }
        } liste;
        auto lies = [&liste](const QList<std::pair<int, QString>> &zeilen) { liste.lies(zeilen); };
        TDBLookupComboBox box;
        // The key and display columns are given by header name, which lies() sets again on each
        // read.
        box.setListe(&liste, QStringLiteral("DISZI_ID"), QStringLiteral("TEXT"));
        // The key is set while the list is still empty, so nothing can be chosen yet; the reset
        // below must pick it up.
        box.setKeyValue(2);
        QCOMPARE(box.currentIndex(), -1);
        // modelReset: the list arrives, the key given before is chosen.
        lies({{1, QStringLiteral("Einer")}, {2, QStringLiteral("Zweier")}});
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.currentText(), QStringLiteral("Zweier"));
        QCOMPARE(box.keyValue().toString(), QStringLiteral("2"));
        // Read again in another order: still the same key.
        lies({{2, QStringLiteral("Zweier")}, {3, QStringLiteral("Dreier")}, {1, QStringLiteral("Einer")}});
        QCOMPARE(box.currentText(), QStringLiteral("Zweier"));
        // Three keys must all leave the box empty: a null variant, a null string variant and 99,
        // which is absent. The following read brings ids 1 and 100 (99 + 1), neither equal to the
        // key, so the box must stay at -1 rather than choosing a row.
        for (const QVariant &leer : {QVariant(), QVariant(QMetaType(QMetaType::QString)), QVariant(99)}) {
            box.setKeyValue(leer);
            QCOMPARE(box.currentText(), QString());
            QVERIFY(box.keyValue().isNull());
            lies({{1, QStringLiteral("Einer")}, {99 + 1, QStringLiteral("Hundert")}});
            QCOMPARE(box.currentIndex(), -1);
        }
    }

    void gridZeigtBalken()
    {
        // Three rows fit into 300 pixels, so the vertical bar shows only because it is forced, and
        // the horizontal one never does.
        QStandardItemModel m(3, 1);
        TScrollDBGrid g;
        g.setModel(&m);
        g.resize(300, 300);
        g.setAlwaysShowVScroll(true);
        g.show();
        QVERIFY(g.verticalScrollBar()->isVisible());
        QVERIFY(!g.horizontalScrollBar()->isVisible());
        g.setAlwaysShowVScroll(false);
        // Hiding may happen only after a later layout pass, so the check polls, allowing up to
        // 120000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!g.verticalScrollBar()->isVisible(), 120000);
    }

    // --- database location ---

    void datenbankRundreise_data()
    {
        QTest::addColumn<QString>("modus");
        QTest::addColumn<bool>("umschalten");
        QTest::addColumn<QString>("datenbank");
        QTest::addColumn<QString>("ipErwartet");
        QTest::addColumn<QString>("modusErwartet");
        // From local to server, the test also clicks SBIPAdresse, and the stored address must
        // become 127.0.0.1. From server to local, the address is emptied and the mode becomes 0.
        // Without switching, local mode stores only the new path.
        QTest::newRow("lokal auf Server") << "0" << true << "/srv/varno/varno.gdb" << "127.0.0.1" << "1";
        QTest::newRow("Server auf lokal") << "1" << true << "/home/v/varno.gdb" << "" << "0";
        QTest::newRow("lokal bleibt") << "0" << false << "/home/v/neu.gdb" << "" << "0";
    }
    void datenbankRundreise()
    {
        QFETCH(QString, modus);
        QFETCH(bool, umschalten);
        QFETCH(QString, datenbank);
        QFETCH(QString, ipErwartet);
        QFETCH(QString, modusErwartet);
        // The globals are set before the dialog is built, because the dialog reads them when it
        // opens, as the first checks show.
        g_DBModus = modus;
        g_IPAdresse = modus == QLatin1String("1") ? QStringLiteral("server.local") : QString();
        g_Datenbank = QStringLiteral("/alt/varno.gdb");
        RecordingSeams seams;
        QStringList meldungen;
        int ergebnis = -1;
        seams.onModal = [&](QDialog *d) {
            // The seam serves two dialogs: the restart notice, recorded and answered with mrOk,
            // and the location dialog itself.
            if (auto *f = qobject_cast<TFormFehler *>(d)) {
                meldungen << d->windowTitle() + QLatin1Char('|') + f->LFehler->text() + QLatin1Char('|') + f->BitBtnAbbrechen->text();
                return int(mrOk);
            }
            auto *dlg = static_cast<TFormDatenbank *>(d);
            d->show();
            // Local mode opens with the address empty and disabled.
            [&] {
                QCOMPARE(dlg->EditDatenbank->text(), QStringLiteral("/alt/varno.gdb"));
                QCOMPARE(dlg->EditIPAdresse->isEnabled(), modus != QLatin1String("0"));
                QCOMPARE(dlg->EditIPAdresse->text(), g_IPAdresse);
            }();
            if (umschalten) {
                // The radio group holds mode 0 at index 0 and mode 1 at index 1, so the other
                // mode's button is clicked.
                dlg->RGDB->button(modus == QLatin1String("0") ? 1 : 0)->click();
                if (modus == QLatin1String("0")) {
                    QTest::mouseClick(dlg->SBIPAdresse, Qt::LeftButton);
                } else {
                    [&] { QVERIFY(dlg->EditIPAdresse->text().isEmpty() && !dlg->EditIPAdresse->isEnabled()); }();
                }
            }
            dlg->EditDatenbank->setText(datenbank);
            // ergebnis is reset and filled only by finished, so if OK does not close the dialog
            // the seam returns -1, and the mrOk check fails.
            ergebnis = -1;
            QObject::connect(dlg, &QDialog::finished, [&](int r) { ergebnis = r; });
            dlg->BitBtnOK->click();
            return ergebnis;
        };
        Seams::install(&seams);
        TFormDatenbank dlg;
        dlg.setWindowTitle(QStringLiteral("Aktuelle Varno-Datenbank"));
        const int r = dlg.ShowModal();
        Seams::install(nullptr);
        QCOMPARE(r, int(mrOk));
        QCOMPARE(SettingsStore::value(QStringLiteral("Datenbank")), datenbank);
        QCOMPARE(SettingsStore::value(QStringLiteral("IP-Adresse")), ipErwartet);
        QCOMPARE(SettingsStore::value(QStringLiteral("DBModus")), modusErwartet);
        QCOMPARE(meldungen, QStringList{QStringLiteral("Datenbank-Meldung|Starten Sie bitte Varno neu!!!|OK")});
        // The settings of the run stay as they were.
        QCOMPARE(g_Datenbank, QStringLiteral("/alt/varno.gdb"));
    }

    void datenbankSpeichernScheitert()
    {
        g_DBModus = QStringLiteral("0");
        g_Datenbank = QStringLiteral("/alt/varno.gdb");
        SettingsStore::setValue(QStringLiteral("Datenbank"), QStringLiteral("/vorher.gdb"));
        // datei is created as a plain file, so a settings path below it cannot be written, and
        // saving must fail.
        const QString datei = VarnoTest::scratchDir() + QStringLiteral("/keinordner");
        QFile f(datei);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QByteArray alt = qgetenv("VARNO_REGISTRY");
        RecordingSeams seams;
        QStringList meldungen;
        bool geschlossen = false;
        seams.onModal = [&](QDialog *d) {
            if (auto *m = qobject_cast<TFormFehler *>(d)) {
                meldungen << m->LFehler->text();
                return int(mrCancel);
            }
            auto *dlg = static_cast<TFormDatenbank *>(d);
            dlg->show();
            QObject::connect(dlg, &QDialog::finished, [&] { geschlossen = true; });
            // The settings location is redirected only around the OK click and then restored, so
            // the checks after the run read the normal store.
            qputenv("VARNO_REGISTRY", (datei + QStringLiteral("/Varno.ini")).toLocal8Bit());
            dlg->BitBtnOK->click();
            qputenv("VARNO_REGISTRY", alt);
            // finished never fires when saving fails, so the seam reports mrCancel, and the stored
            // Datenbank keeps /vorher.gdb.
            return geschlossen ? int(mrOk) : int(mrCancel);
        };
        Seams::install(&seams);
        TFormDatenbank dlg;
        const int r = dlg.ShowModal();
        Seams::install(nullptr);
        QCOMPARE(r, int(mrCancel));
        QVERIFY(!geschlossen);
        QCOMPARE(meldungen, QStringList{QStringLiteral("Die Einstellungen konnten NICHT gespeichert werden!!!")});
        QCOMPARE(SettingsStore::value(QStringLiteral("Datenbank")), QStringLiteral("/vorher.gdb"));
    }

    void datenbankDateiWaehlen()
    {
        g_DBModus = QStringLiteral("0");
        RecordingSeams seams;
        // The seam hands out this path as the file dialog's answer, and SBDatei must copy it into
        // EditDatenbank; the recorded open call must carry the caption Datenbank-Datei auswählen.
        seams.fileAnswers = {QStringLiteral("/neu/gewaehlt.gdb")};
        Seams::install(&seams);
        TFormDatenbank dlg;
        dlg.show();
        dlg.SBDatei->click();
        Seams::install(nullptr);
        QCOMPARE(dlg.EditDatenbank->text(), QStringLiteral("/neu/gewaehlt.gdb"));
        QCOMPARE(seams.callsOf(QStringLiteral("open")).first().what, QStringLiteral("Datenbank-Datei auswählen"));
    }
};

VARNO_TEST_MAIN(TstDialoge)
#include "tst_dialoge.moc"

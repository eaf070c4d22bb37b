// A club PC's screen of 1024 × 768: every text of the main window and of the
// options dialog shows whole (its font's width against the room its widget
// gives it), the status bar's internet state and starter panel included, and
// a message with a long reason (a failed mail test) shows all of it.
#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnlookup.h"
#include "core/vnoptionen.h"
#include "hauptfenstertest.h"
#include "update/vufehler.h"
#include "varnotest.h"
#include "../peers/smtppeer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QTabWidget>

namespace {

// Strips mnemonics the way they are drawn. "&&" is first parked as \x01 so that removing single
// "&" cannot eat it, then it is restored. Example: "Speichern && &Laden" becomes "Speichern \x01
// &Laden", then "Speichern \x01 Laden", then "Speichern & Laden".
QString sichtbar(QString text)
{
    // A mnemonic "&" is not drawn, "&&" draws one.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Width of the widest line, so a multi-line label is judged by its longest line and not by the
// sum. A text without "\n" is one line. An empty text splits into one empty line and gives 0.
int breiteste(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &zeile : text.split(QLatin1Char('\n')))
        w = qMax(w, fm.horizontalAdvance(zeile));
    return w;
}

// The room for the text of a combo box (without frame and arrow).
int textRaum(QComboBox *c)
{
    // The option is filled from the box itself because the edit field's rect depends on
    // editability and frame. A framed or editable box leaves a different width for the text than a
    // plain one.
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
}

// "name: text" of every text below root that its widget cuts off.
QStringList abgeschnitten(QWidget *root)
{
    QStringList out;
    // Reports only when the text needs more than the room. A text exactly as wide as its room
    // passes.
    const auto melde = [&out](QWidget *w, const QString &text, int braucht, int hat) {
        if (braucht > hat)
            out << QStringLiteral("%1: \"%2\" braucht %3, hat %4").arg(w->objectName(), text).arg(braucht).arg(hat);
    };
    for (QLabel *l : root->findChildren<QLabel *>()) {
        // Word-wrapped labels break lines instead of cutting them, and rich text's advance would
        // measure its markup, so both are skipped. The room is the contents width minus the margin
        // on both sides and the indent. A negative indent counts as 0.
        if (!l->isVisibleTo(root) || l->text().isEmpty() || l->wordWrap() || Qt::mightBeRichText(l->text()))
            continue;
        const QString t = sichtbar(l->text());
        melde(l, t, breiteste(l->fontMetrics(), t), l->contentsRect().width() - 2 * l->margin() - qMax(0, l->indent()));
    }
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(root) || b->text().isEmpty())
            continue;
        const QString t = sichtbar(b->text());
        // Check and radio boxes are judged by their size hint, which already holds the indicator.
        // Push buttons are judged by text plus any icon (with a 4-pixel gap) plus 8 of padding.
        // Other button kinds are not checked.
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))
            melde(b, t, b->sizeHint().width(), b->width());
        else if (qobject_cast<QPushButton *>(b))
            melde(b, t, breiteste(b->fontMetrics(), t) + (b->icon().isNull() ? 0 : b->iconSize().width() + 4) + 8,
                  b->width());
    }
    // 16 pixels are added to the title for the frame's inset around the group box title.
    for (QGroupBox *g : root->findChildren<QGroupBox *>()) {
        if (g->isVisibleTo(root) && !g->title().isEmpty())
            melde(g, g->title(), g->fontMetrics().horizontalAdvance(sichtbar(g->title())) + 16, g->width());
    }
    for (QComboBox *c : root->findChildren<QComboBox *>()) {
        if (!c->isVisibleTo(root))
            continue;
        // Every item is checked, not just the current one, so any entry the user picks later still
        // fits in the same text room.
        for (int i = 0; i < c->count(); ++i)
            melde(c, c->itemText(i), c->fontMetrics().horizontalAdvance(c->itemText(i)), textRaum(c));
    }
    for (QLineEdit *e : root->findChildren<QLineEdit *>()) {
        // Only plain echo mode is measured. A masked password shows other glyphs than its text, so
        // its width would not match.
        if (e->isVisibleTo(root) && !e->text().isEmpty() && e->echoMode() == QLineEdit::Normal)
            melde(e, e->text(), e->fontMetrics().horizontalAdvance(e->text()) + 8, e->width());
    }
    return out;
}

// A long, hyphenated starter name, stored with the widest discipline so the starter panel must
// hold a wide text.
const QString kStarter = QStringLiteral("Lena-Sophie Musterfrau-Beispiel");

// What of a shown message cannot be read: the window outside the screen's
// room or below its smallest size, a line the text's label cuts off, a line
// the panel or the scroll area never shows, the button off the window.
QStringList unlesbar(MeldungsDialog *f, const QSize &kleinst)
{
    QStringList out;
    // The available geometry leaves out the parts of the screen the desktop reserves, so a window
    // may not cover a taskbar either.
    const QRect frei = f->screen()->availableGeometry();
    if (!frei.contains(f->frameGeometry()))
        out << QStringLiteral("Fenster %1 x %2 an %3, %4 nicht im Bildschirm")
                   .arg(f->frameGeometry().width()).arg(f->frameGeometry().height())
                   .arg(f->frameGeometry().x()).arg(f->frameGeometry().y());
    // The minimum size must equal the form's own size, so the user can never shrink the message
    // below its design.
    if (f->width() < kleinst.width() || f->height() < kleinst.height() || f->minimumSize() != kleinst)
        out << QStringLiteral("kleiner als %1 x %2").arg(kleinst.width()).arg(kleinst.height());
    QLabel *l = f->LFehler;
    // The widest single word matters because a word cannot be wrapped. A word wider than the label
    // is cut whatever its height.
    int wort = 0;
    for (const QString &w : l->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        wort = qMax(wort, l->fontMetrics().horizontalAdvance(w));
    if (wort > l->contentsRect().width())
        out << QStringLiteral("Wort %1 breit, Text %2").arg(wort).arg(l->contentsRect().width());
    // heightForWidth gives the height the wrapped text needs at the label's current width. More
    // than the label's height means lower lines are cut.
    if (l->heightForWidth(l->width()) > l->height())
        out << QStringLiteral("Text braucht %1, hat %2").arg(l->heightForWidth(l->width())).arg(l->height());
    // Every line on screen, at once or by scrolling.
    auto *rolle = qobject_cast<QScrollArea *>(l->parentWidget() ? l->parentWidget()->parentWidget() : nullptr);
    // Samples the label's middle column at row y. visibleRegion excludes whatever a parent or the
    // scroll viewport clips, so it tells what is really on screen.
    const auto zeigt = [&](int y) { return l->visibleRegion().contains(QPoint(l->width() / 2, y)); };
    // A label set as a scroll area's widget sits in its viewport, so its grandparent is the area.
    // Any other layout leaves rolle null and takes the else branch.
    if (rolle) {
        if (!f->Panel1->rect().contains(rolle->geometry()) || !rolle->isVisibleTo(f))
            out << QStringLiteral("Rollbereich nicht im Panel");
        // Row 1 must show with the bar at the top and row height-2 with it at the bottom. The two
        // rows lie just inside the label's edges.
        rolle->verticalScrollBar()->setValue(0);
        const bool oben = zeigt(1);
        rolle->verticalScrollBar()->setValue(rolle->verticalScrollBar()->maximum());
        if (!oben || !zeigt(l->height() - 2))
            out << QStringLiteral("erste oder letzte Zeile nicht zu erreichen");
    } else if (l->parentWidget() != f->Panel1 || !f->Panel1->rect().contains(l->geometry())
               || !zeigt(1) || !zeigt(l->height() - 2)) {
        out << QStringLiteral("Text %1 x %2 an %3, %4 nicht ganz im Panel")
                   .arg(l->width()).arg(l->height()).arg(l->x()).arg(l->y());
    }
    QPushButton *k = f->BitBtnAbbrechen;
    // The Cancel button must lie inside the window and clear of the text panel, so it can always
    // be reached and never covers text.
    if (!f->rect().contains(k->geometry()) || k->geometry().intersects(f->Panel1->geometry()))
        out << QStringLiteral("Knopf nicht frei im Fenster");
    return out;
}
}

// The checks run on a 1024 × 768 screen, set up by the main macro at the end and confirmed in
// initTestCase.
class TestLesbarkeit : public HauptfensterTest
{
    Q_OBJECT

    // A sheet with the discipline whose name is widest on screen.
    QString breitesteDisziplin()
    {
        // The discipline is picked by drawn width, not by character count, in the discipline box's
        // font. Before starte() there is no window, so the application font stands in. On a tie
        // the first row read stays.
        QSqlQuery q(db());
        q.exec(QStringLiteral("select diszi_id, text from disziplin"));
        const QFontMetrics fm(w ? w->DBLookupComboBoxDisziplin->font() : QApplication::font());
        QString id, text;
        while (q.next())
            if (text.isEmpty() || fm.horizontalAdvance(q.value(1).toString()) > fm.horizontalAdvance(text)) {
                id = q.value(0).toString();
                text = q.value(1).toString();
            }
        // The sheet is marked current and carries the chosen discipline, so the main window shows
        // this starter and discipline in its starter panel. With an empty table, id is empty and
        // toInt() gives 0.
        VarnoTest::exec(db(), QStringLiteral("insert into wertungsbogen (weboname, aktuell, diszi_id, jahr, ort, aufgestellt) "
                                             "values (?, '1', ?, ?, 'Brakel', '55,20')"),
                        {kStarter, id.toInt(), QDate(2025, 1, 1)});
        return text;
    }

private slots:
    void initTestCase()
    {
        eigenerLaufzeitordner();
        // Guards the screen size every width below is checked against. On another size the results
        // would say nothing.
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    }

    void init()
    {
        nimmAuf(QDateTime(QDate(2025, 6, 4), QTime(9, 7, 33)));
        beantworteDialoge();
        QVERIFY(verbinde());
    }
    void cleanup() { raeumeAuf(); }

    // Without internet: the status panel says so whole, the starter panel
    // beside it shows the starter and the widest discipline whole, and the
    // discipline box every discipline's name.
    void hauptfenster()
    {
        // The sheet must exist before starte(), so the window finds it when it loads.
        const QString diszi = breitesteDisziplin();
        QVERIFY(starte());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Lets pending layout and status updates run, so the sizes measured below are the final
        // ones.
        QCoreApplication::processEvents();

        // Panel 2 holds the internet state and panel 1 the starter. Each text is compared with the
        // room inside its frame.
        QLabel *internet = w->StatusPanel[2];
        QCOMPARE(internet->text(), QStringLiteral("Internetverbindung NICHT aktiv"));
        QVERIFY2(internet->fontMetrics().horizontalAdvance(internet->text()) <= internet->contentsRect().width(),
                 qPrintable(QString::number(internet->contentsRect().width())));
        QLabel *starter = w->StatusPanel[1];
        // The panel text is built from fixed padding around the starter name and the discipline,
        // so its width depends on both.
        QCOMPARE(starter->text(), QStringLiteral("      Starter:  ") + kStarter + QStringLiteral("   ---   Disziplin:  ") + diszi);
        QVERIFY2(starter->fontMetrics().horizontalAdvance(starter->text()) <= starter->contentsRect().width(),
                 qPrintable(QString::number(starter->contentsRect().width())));
        // Both panels lie inside the window.
        QVERIFY(internet->mapTo(w.get(), QPoint(internet->width(), 0)).x() <= w->width());

        QCOMPARE(w->DBLookupComboBoxDisziplin->currentText(), diszi);
        // The current discipline is checked against the combo's text room from textRaum, the same
        // measure abgeschnitten uses for every item.
        QVERIFY2(w->DBLookupComboBoxDisziplin->fontMetrics().horizontalAdvance(diszi)
                     <= textRaum(w->DBLookupComboBoxDisziplin),
                 qPrintable(QString::number(textRaum(w->DBLookupComboBoxDisziplin))));

        // The final sweep covers every other visible text of the main window.
        const QStringList zuKurz = abgeschnitten(w.get());
        QVERIFY2(zuKurz.isEmpty(), qPrintable(zuKurz.join(QLatin1Char('\n'))));
    }

    // Every page of the options dialog.
    void optionen()
    {
        TFormOptionen d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(QRect(QPoint(0, 0), QSize(1024, 768)).contains(d.frameGeometry()));
        for (int i = 0; i < d.PCOptionen->count(); ++i) {
            // Only the current page is visible, and abgeschnitten skips hidden widgets. So each
            // page is made current and laid out in turn before it is checked.
            d.PCOptionen->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QStringList zuKurz = abgeschnitten(d.PCOptionen->currentWidget());
            QVERIFY2(zuKurz.isEmpty(), qPrintable(d.PCOptionen->tabText(i) + QStringLiteral(": ") + zuKurz.join(QLatin1Char('\n'))));
        }
        QWidget *unten = &d;
        // With the pages hidden, the sweep sees only what lies outside the tab widget, such as the
        // dialog's buttons. The pages themselves were already checked above.
        d.PCOptionen->hide();
        const QStringList zuKurz = abgeschnitten(unten);
        d.PCOptionen->show();
        QVERIFY2(zuKurz.isEmpty(), qPrintable(zuKurz.join(QLatin1Char('\n'))));
    }

    // The mail test's reason: the message shows every line of it.
    void mailtestGrund()
    {
        seams.echoAnswer.status = EchoResult::Reply;
        seams.echoAnswer.milliseconds = 5;
        QString text;
        QRect label, panel;
        int noetig = 0;
        QSize fenster;
        // The handler shows the message so its layout is real, takes its measures while it is
        // shown, then hides it and answers Cancel as the user would.
        antworten[QStringLiteral("TFormFehler")] = [&](QDialog *dlg) {
            auto *f = static_cast<TFormFehler *>(dlg);
            f->show();
            text = f->LFehler->text();
            noetig = f->LFehler->heightForWidth(f->LFehler->width());
            label = f->LFehler->geometry();
            panel = f->Panel1->rect();
            fenster = f->frameGeometry().size();
            f->hide();
            return int(mrCancel);
        };
        TFormOptionen d;
        d.show();
        d.ESMTPServer->setText(QStringLiteral("127.0.0.1"));
        // The port from closedPort is expected to make the mail test fail, so a message with a
        // reason appears.
        d.EPort->setText(QString::number(SmtpPeer::closedPort()));
        d.EBenutzer->setText(QStringLiteral("verein@example.org"));
        d.EKennwort->setText(QStringLiteral("geheim"));
        // click() does nothing on a disabled button, so the button is enabled first.
        d.BitBtnTestmail->setEnabled(true);
        d.BitBtnTestmail->click();
        // Exactly one message, the mail test's. A second would mean another dialog came up on the
        // way.
        QCOMPARE(meldungen.size(), 1);
        QVERIFY2(text.startsWith(QStringLiteral("Test Mail-Verbindung NICHT OK!!!\nVerbindung zu 127.0.0.1:")), qPrintable(text));
        // Three lines or more: more than the label's design height of two.
        QVERIFY2(noetig > 46, qPrintable(QString::number(noetig)));
        QVERIFY2(label.height() >= noetig, qPrintable(QStringLiteral("%1 < %2").arg(label.height()).arg(noetig)));
        QVERIFY(panel.contains(label));
        QVERIFY(fenster.height() <= 768 && fenster.width() <= 1024);
        // The modal message is recorded with red as its colour.
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).first().farbe, QStringLiteral("#ff0000"));
    }

    // Long messages of both programs at 1024 x 768: every line to be read,
    // the window inside the screen and never smaller than its form; beyond
    // the screen's height the text scrolls.
    void langeMeldung_data()
    {
        QTest::addColumn<bool>("update"); // the update program's dialog
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rollt");
        // kopf is the common first sentence of the two rows whose saving state is unknown.
        const QString kopf = QStringLiteral("Die Verbindung zur Datenbank brach ab, nachdem der Starter zum Speichern "
                                            "abgeschickt war. Ob er gespeichert wurde, ist unbekannt.\n");
        QTest::newRow("unbekannt, gespeichert")
            << false << kopf + QStringLiteral("Nach dem Neuverbinden wurde nachgesehen: Der Starter IST gespeichert.")
            << false;
        QTest::newRow("unbekannt, keine Verbindung")
            << false
            << kopf + QStringLiteral("Die Verbindung konnte noch nicht wiederhergestellt werden; beim nächsten OK "
                                     "wird nachgesehen.\nDer Datenbankserver 127.0.0.1 antwortet nicht mehr. Bitte "
                                     "prüfen Sie das Netzwerk und ob der Server läuft.")
            << false;
        QTest::newRow("Konflikt")
            << false
            << QStringLiteral("Der Starter wurde inzwischen von einem anderen Benutzer geändert. Ihre Änderungen "
                              "sind NICHT gespeichert; die Daten werden neu geladen.\nGrund: Der Datensatz wird gerade "
                              "von einem anderen Benutzer bearbeitet (Sperrkonflikt).")
            << false;
        // A path is one word: the window widens for it.
        QTest::newRow("langer Pfad")
            << false
            << QStringLiteral("Datei /home/verein/Dokumente/Meldungen-2025/"
                              "Landesmeisterschaft-Schueler.xml kann NICHT gespeichert werden!!!")
            << false;
        QTest::newRow("Update angehalten")
            << true
            << QStringLiteral("Update ANGEHALTEN !!!\nDer Datenträger von /home/verein/varno5/ ist voll.\nDie "
                              "folgenden Zeilen wurden NICHT ausgeführt, die Datenbank wurde dabei nicht verändert."
                              "\nDas bisherige Programm wurde wiederhergestellt.\nBitte beheben Sie die Ursache "
                              "(z. B. Schreibrechte im Programmordner) und starten Sie das Update erneut; es wird "
                              "an dieser Stelle fortgesetzt.")
            << false;
        QTest::newRow("Update fehlerhaft")
            << true
            << QStringLiteral("Update FEHLERHAFT durchgeführt !\n2 Zeilen des Updates sind fehlgeschlagen. Zeile 17: "
                              "Der Datenträger der Datenbank ist voll.\nDas Update-Log nennt alle fehlgeschlagenen "
                              "Zeilen.\nBitte beheben Sie die Ursache und starten Sie das Update erneut; bereits "
                              "ausgeführte Zeilen werden dabei nicht wiederholt.")
            << false;
        // Sixty lines are far taller than 768 pixels, so only these two rows expect the scroll
        // area.
        QStringList zeilen;
        for (int i = 1; i <= 60; ++i)
            zeilen << QStringLiteral("Zeile %1 von 60: Der Datensatz konnte NICHT übernommen werden.").arg(i);
        QTest::newRow("Hauptprogramm, höher als der Bildschirm") << false << zeilen.join(QLatin1Char('\n')) << true;
        QTest::newRow("Update, höher als der Bildschirm") << true << zeilen.join(QLatin1Char('\n')) << true;
    }
    void langeMeldung()
    {
        QFETCH(bool, update);
        QFETCH(QString, text);
        QFETCH(bool, rollt);
        // Both dialogs are driven through their common MeldungsDialog type, so one check serves
        // both programs.
        std::unique_ptr<MeldungsDialog> f;
        if (update)
            f.reset(new VarnoUpdate::TFormFehler);
        else
            f.reset(new TFormFehler);
        // The form's size is taken before any text is set, so it is the designed size that the
        // window may never go below.
        const QSize form = f->size();
        f->LFehler->setText(text);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QCOMPARE(f->screen()->geometry(), QRect(0, 0, 1024, 768));
        QStringList fehler = unlesbar(f.get(), form);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QLatin1Char('\n'))));
        // The scroll area must be present and visible exactly when the row expects scrolling, and
        // absent or hidden otherwise.
        QCOMPARE(f->findChild<QScrollArea *>() && f->findChild<QScrollArea *>()->isVisible(), rollt);

        // The user makes it larger: the text follows; back to its size: all there again.
        const QSize gezeigt = f->size();
        // Shrinking by 40 stops at the form's height. A dialog shown at the form height keeps that
        // height, while one shown 40 or more above it loses the full 40.
        f->resize(gezeigt.width(), gezeigt.height() - 40);
        QCOMPARE(f->height(), qMax(form.height(), gezeigt.height() - 40));
        fehler = unlesbar(f.get(), form);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QLatin1Char('\n'))));
        // Back at the shown size, the text must again be readable in full.
        f->resize(gezeigt);
        fehler = unlesbar(f.get(), form);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QLatin1Char('\n'))));
    }

    // A short message keeps the form's own measures.
    void kurzeMeldung()
    {
        TFormFehler f;
        f.LFehler->setText(QStringLiteral("Datensicherung erfolgreich durchgeführt!!!"));
        f.show();
        // A short text leaves the window and the label at their designed measures. Short messages
        // do not make the dialog grow.
        QCOMPARE(f.size(), QSize(698, 233));
        QCOMPARE(f.LFehler->geometry(), QRect(79, 67, 570, 46));
    }
};

// Runs the tests with the primary screen set to 1024 × 768.
VARNO_TEST_MAIN_BILDSCHIRM(TestLesbarkeit, 1024, 768)
#include "tst_lesbarkeit.moc"

// The shared line edit: its limit stops typing and pasting, never text the
// program sets.
#include "varnotest.h"

#include "platform/limitedit.h"

#include <QClipboard>
#include <QLabel>
#include <QVBoxLayout>

// LimitEdit in a real shown widget, with a label buddied to it so that the message can name the
// field.
class TestLimitEdit : public QObject
{
    Q_OBJECT

private slots:
    // The limit is 5 in every row. Text set by the program is never cut or flagged, and typing or
    // pasting only fills the room left below the limit.
    void limits_data()
    {
        QTest::addColumn<QString>("gesetzt");  // text the program sets
        QTest::addColumn<QString>("getippt");  // typed at the end
        QTest::addColumn<QString>("eingefuegt"); // pasted at the end
        QTest::addColumn<QString>("ergebnis");
        QTest::addColumn<bool>("zuLang");
        QTest::newRow("typing stops at the limit") << "" << "abcdefgh" << "" << "abcde" << false;
        // "ab" leaves room for 3 more characters, so the paste of "123456" keeps "123" and gives
        // "ab123".
        QTest::newRow("paste is cut to fit") << "ab" << "" << "123456" << "ab123" << false;
        QTest::newRow("stored longer: shown whole") << "abcdefgh" << "" << "" << "abcdefgh" << false;
        QTest::newRow("stored longer: typing adds nothing") << "abcdefgh" << "xy" << "" << "abcdefgh" << false;
        QTest::newRow("stored longer: paste adds nothing") << "abcdefgh" << "" << "xy" << "abcdefgh" << false;
    }
    void limits()
    {
        QFETCH(QString, gesetzt);
        QFETCH(QString, getippt);
        QFETCH(QString, eingefuegt);
        QFETCH(QString, ergebnis);
        QFETCH(bool, zuLang);
        QWidget w;
        auto *l = new QVBoxLayout(&w);
        auto *label = new QLabel(QStringLiteral("Ort:"), &w);
        auto *e = new LimitEdit(&w);
        label->setBuddy(e);
        l->addWidget(label);
        l->addWidget(e);
        e->setLimit(5);
        w.show();
        e->setText(gesetzt);
        e->setFocus();
        // Moves the cursor to the end without selecting, so typed and pasted text is appended.
        e->end(false);
        QTest::keyClicks(e, getippt);
        if (!eingefuegt.isEmpty()) {
            QGuiApplication::clipboard()->setText(eingefuegt);
            QTest::keySequence(e, QKeySequence::Paste);
        }
        QCOMPARE(e->text(), ergebnis);
        QCOMPARE(e->zuLang(), zuLang);
        QCOMPARE(LimitEdit::ersteZuLange(&w) != nullptr, zuLang);
    }

    void editedOverLongIsRefusedByName()
    {
        QWidget w;
        auto *l = new QVBoxLayout(&w);
        auto *label = new QLabel(QStringLiteral("&Ort:"), &w);
        auto *e = new LimitEdit(&w);
        label->setBuddy(e);
        l->addWidget(label);
        l->addWidget(e);
        e->setLimit(5);
        w.show();
        e->setText(QStringLiteral("abcdefgh"));
        QVERIFY(!e->zuLang());
        e->setFocus();
        e->end(false);
        // Deleting one character makes the set text an edit: "abcdefg" has 7 characters, more than
        // 5, so it now counts as too long.
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), QStringLiteral("abcdefg"));
        QVERIFY(e->zuLang());
        QCOMPARE(LimitEdit::ersteZuLange(&w), e);
        // The message names the label without its & accelerator, in German quotation marks, and
        // states the limit.
        QVERIFY2(e->meldung().contains(QStringLiteral("\u201EOrt\u201C")), qPrintable(e->meldung()));
        QVERIFY(e->meldung().contains(QStringLiteral("höchstens 5 Zeichen")));
        // The program sets a text again: nothing pending.
        e->setText(QStringLiteral("abcdefgh"));
        QVERIFY(!e->zuLang());
        // Shortened to the limit: fine.
        e->setFocus();
        // Selecting all and typing "abc" replaces the text with 3 characters, within the limit.
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("abc"));
        QVERIFY(!e->zuLang());
    }
};

VARNO_TEST_MAIN(TestLimitEdit)
#include "tst_limitedit.moc"

/*
 * Checks a masked code editor: how setMask and setValue split a code into value, display text and
 * text, how typing fills places and emits changed, which lookup signals F1 and a double click
 * raise, and how a leaving handler can veto a focus move by setting its bool. The data-driven case
 * sets the mask before the value for every row. The last test shares a refuse flag with its
 * handler, so the same click first fails and then succeeds.
 */
#include "platform/widgets/MaskEdit.h"
#include "support/TestMain.h"
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace kelo;

class TestMaskEdit : public QObject {
    Q_OBJECT

private slots:
    void poursAndReadsCodes_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("full account") << "#-#-##-##-###" << "610101001" << "610101001" << "6-1-01-01-001"
                                      << "6-1-01-01-001";
        // value keeps only the digits, displayText shows unfilled places as underscores, and text
        // keeps the separators but drops empty places, so 6101 gives 6-1-01--.
        QTest::newRow("group account") << "#-#-##-##-###" << "6101" << "6101" << "6-1-01-__-___" << "6-1-01--";
        QTest::newRow("code with separators") << "#-#-##-##-###" << "6-1-01-01" << "610101" << "6-1-01-01-___"
                                              << "6-1-01-01-";
        QTest::newRow("empty") << "#-#-##-##-###" << "" << "" << "_-_-__-__-___" << "----";
        // The mask has four places, so of 1234567 only 1234 is kept.
        QTest::newRow("too long") << "#-#-##" << "1234567" << "1234" << "1-2-34" << "1-2-34";
        QTest::newRow("date") << "##/##/####" << "05/03/2021" << "05032021" << "05/03/2021" << "05/03/2021";
        // Here the A stays literal, so the four digits fill only the # places.
        QTest::newRow("separator that is a mask sign") << "##.A.##" << "1234" << "1234" << "12.A.34" << "12.A.34";
        // Without a mask the value is trimmed, while both texts keep the spaces.
        QTest::newRow("no mask") << "" << " 610 " << "610" << " 610 " << " 610 ";
    }

    void poursAndReadsCodes()
    {
        QFETCH(QString, mask);
        QFETCH(QString, code);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(QString, text);
        MaskEdit e;
        e.setMask(mask);
        e.setValue(code);
        QCOMPARE(e.value(), value);
        QCOMPARE(e.displayText(), shown);
        QCOMPARE(e.text(), text);
    }

    void typingFillsThePlaces()
    {
        QWidget w;
        auto* e = new MaskEdit(&w);
        new QVBoxLayout(&w);
        w.layout()->addWidget(e);
        e->setMask(QStringLiteral("#-#-##"));
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        e->setFocus();
        QSignalSpy changed(e, &MaskEdit::changed);
        // The underscore is typed between the digits but fills no place, so the value is 12.
        QTest::keyClicks(e, QStringLiteral("1_2"));
        QCOMPARE(e->value(), QStringLiteral("12"));
        QCOMPARE(e->displayText(), QStringLiteral("1-2-__"));
        // Each of the two stored digits should raise at least one changed signal.
        QVERIFY(changed.size() >= 2);
    }

    void lookupKeys()
    {
        MaskEdit e;
        QSignalSpy f1(&e, &MaskEdit::f1Pressed);
        QSignalSpy f1Up(&e, &MaskEdit::f1Released);
        QSignalSpy dbl(&e, &MaskEdit::dblClick);
        QTest::keyPress(&e, Qt::Key_F1);
        QCOMPARE(f1.size(), 1);
        // f1Released comes only with the key release, not with the press.
        QCOMPARE(f1Up.size(), 0);
        QTest::keyRelease(&e, Qt::Key_F1);
        QCOMPARE(f1.size(), 1);
        QCOMPARE(f1Up.size(), 1);
        QTest::mouseDClick(&e, Qt::LeftButton);
        QCOMPARE(dbl.size(), 1);
    }

    void refusedLeaveKeepsTheFocusAndDropsTheClick()
    {
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        auto* e = new MaskEdit(&w);
        auto* other = new MaskEdit(&w);
        auto* button = new QPushButton(QStringLiteral("B"), &w);
        lay->addWidget(e);
        lay->addWidget(other);
        lay->addWidget(button);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        bool refuse = true;
        QList<QWidget*> asked;
        // The handler gets the widget that focus would move to, and sets the bool to refuse the
        // move.
        connect(e, &MaskEdit::leaving, &w, [&](QWidget* next, bool& r) {
            asked << next;
            r = refuse;
        });
        int otherLeaving = 0;
        connect(other, &MaskEdit::leaving, &w, [&](QWidget*, bool&) { ++otherLeaving; });
        QSignalSpy clicked(button, &QPushButton::clicked);
        e->setFocus();

        QTest::keyClick(e, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), e);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), e);
        QCOMPARE(clicked.size(), 0);
        // The Tab and the click each asked e, naming other and then button; other never got focus,
        // so its handler never ran.
        QCOMPARE(asked, (QList<QWidget*>{other, button}));
        QCOMPARE(otherLeaving, 0);

        // The next click is not dropped.
        refuse = false;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(QApplication::focusWidget(), button);
    }
};

KELO_TEST_MAIN(TestMaskEdit)
#include "test_maskedit.moc"

#include "support/Screen.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/LookupOpener.h"
#include <QVBoxLayout>

using namespace kelo;

namespace {

class Opener : public KeloWindow {
    Q_OBJECT
public:
    Opener()
    {
        auto* lay = new QVBoxLayout(this);
        IdProveedor = new QLineEdit(this);
        IdProveedor->setObjectName(QStringLiteral("IdProveedor"));
        lay->addWidget(IdProveedor);
        resize(240, 80);
    }
    QLineEdit* IdProveedor;
};

// What master data hands over in the program; here a stand-in the shell's
// opener cannot tell apart. Like the list, it hands its caller back on closing.
class StandInList : public KeloWindow {
    Q_OBJECT
public:
    StandInList()
    {
        resize(200, 60);
        connect(this, &KeloWindow::closed, [] { returnToOpener(ls().Lookup.LookupCaller); });
    }
};

int shownStandIns()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<StandInList*>(w) && w->isVisible()) ++n;
    return n;
}

} // namespace

// The shell opens the look-up list that a later layer handed over, without
// knowing that layer.
class TestLookupList : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { WindowRegistry::clear(); }

    // Nothing handed over: nothing opens and the caller stays usable.
    void withoutAListNothingOpens()
    {
        test::TestCompany co;
        test::Screens screens;
        WindowRegistry::clear();
        QCOMPARE(CreateLookupList(), nullptr);
        Opener op;
        QVERIFY(test::showActive(&op));
        OpenLookup(&op, op.IdProveedor, 19, QStringLiteral("NOR"));
        QCOMPARE(shownStandIns(), 0);
        QVERIFY(op.isEnabled());
        QCOMPARE(screens.dialogs.messages(), QStringList());
    }

    void theHandedOverListOpens_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("mode");
        QTest::newRow("suppliers into a box") << 19 << "NOR";
        QTest::newRow("documents by tag") << 7 << "TAG";
    }

    // The list opens for its caller with the hand-over values set, the caller
    // waits disabled until it closes, and a second request meanwhile opens no other.
    void theHandedOverListOpens()
    {
        QFETCH(int, kind);
        QFETCH(QString, mode);
        test::TestCompany co;
        test::Screens screens;
        RegisterLookupList([] { return new StandInList; });
        Opener op;
        QVERIFY(test::showActive(&op));
        OpenLookup(&op, op.IdProveedor, kind, mode);
        QPointer<StandInList> list = test::shownWindow<StandInList>();
        QVERIFY(list);
        QCOMPARE(ls().Lookup.LookupCaller.data(), static_cast<QWidget*>(&op));
        QCOMPARE(ls().Lookup.LookupTarget.data(), static_cast<QWidget*>(op.IdProveedor));
        QCOMPARE(ls().Lookup.LookupKind, kind);
        QCOMPARE(ls().Lookup.LookupMode, mode);
        QVERIFY(!op.isEnabled());
        OpenLookup(&op, op.IdProveedor, kind, mode);
        QCOMPARE(shownStandIns(), 1);
        list->close();
        QTRY_VERIFY(!list);
        QTRY_VERIFY(op.isEnabled());
    }
};

KELO_TEST_MAIN(TestLookupList)
#include "test_lookup_list.moc"

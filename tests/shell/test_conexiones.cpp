/*
 * Drives the company list editor and its detail window as a user would, with toolbar clicks, grid
 * clicks and typing, against a Kelo.ini rewritten before each test. Each test gets a new test
 * company whose folder serves as the program directory, a ProgramEnds counter and scripted dialogs
 * whose answers are queued before the action that asks. The editor loads the CONEXION sections up
 * to the count in GENERAL into its grid. It edits, deletes and moves rows in memory, marks a
 * pending change through its tag, and writes the file whole when closed. Later tests cover a file
 * that cannot be written and the login window that opens the editor and reloads its list
 * afterwards.
 */
#include "support/Screen.h"
#include "support/NoRoomToGrow.h"
#include "support/ProgramEnds.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "platform/os/IniFile.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/ShellWindows.h"
#include "shell/fLogin.h"
#include "shell/frmCat_Conexiones.h"
#include "shell/frmCat_ConexionesData.h"
#include "shell/frmMenu.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <optional>

using namespace kelo;

namespace {

// QVERIFY on failure returns from this helper only, not from the calling test.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readRaw(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, so a comparison with the expected bytes
    // fails instead of the read stopping the test.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Three companies, a fourth section beyond the count, and the sections the
// editor does not own.
const QByteArray kThree = "[GENERAL]\r\n"
                          "CONEXIONES=3\r\n"
                          "DEBUGUSER1=ana\r\n"
                          "[CONEXION1]\r\n"
                          "NOMBRE=Empresa Uno\r\n"
                          "SERVER=srv-uno\r\n"
                          "DATABASE=Otra\r\n"
                          "WS1=http://uno/ws1\r\n"
                          "WS2=http://uno/ws2\r\n"
                          "WEBSERVICE=0\r\n"
                          "[CONEXION2]\r\n"
                          "NOMBRE=Empresa Dos\r\n"
                          "SERVER=srv-dos\r\n"
                          "DATABASE=CorvanaCore\r\n"
                          "WEBSERVICE=1\r\n"
                          "[CONEXION3]\r\n"
                          "NOMBRE=Empresa Tres\r\n"
                          "SERVER=srv-tres\r\n"
                          "WEBSERVICE=si\r\n"
                          "[CONEXION4]\r\n"
                          "NOMBRE=Olvidada\r\n"
                          "SERVER=srv-cuatro\r\n"
                          "[FEL]\r\n"
                          "DEBUG=1\r\n"
                          "[PAGOS]\r\n"
                          "PrnC=EPSON TM-U220\r\n";

// Reads columns 1 to 5 as text and column 6, the Boolean WebService column, as "[x]" or "[ ]";
// column 0 is the fixed column and is skipped.
QStringList rowTexts(FlexGrid* g, int row)
{
    QStringList out;
    for (int c = 1; c <= 5; ++c) out << g->textMatrix(row, c);
    out << (g->cellChecked(row, 6) == FlexGrid::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
    return out;
}

QStringList numbers(FlexGrid* g)
{
    QStringList out;
    // Row 0 holds the headers, so data rows start at 1; column 1 is the entry number.
    for (int r = 1; r < g->rows(); ++r) out << g->textMatrix(r, 1);
    return out;
}

QStringList names(FlexGrid* g)
{
    QStringList out;
    // Column 2 is the company name.
    for (int r = 1; r < g->rows(); ++r) out << g->textMatrix(r, 2);
    return out;
}

} // namespace

class TestConexiones : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestCompany> co;
    // Records every dialog shown and hands out the queued answers in order.
    std::unique_ptr<ScriptedDialogs> dialogs;
    // Optional so it is built in init and destroyed in cleanup; counts program ends, which the
    // login tests expect to stay at 0.
    std::optional<test::ProgramEnds> ends;

    QString ini() const { return co->iniPath(); }

    frmCat_Conexiones* openEditor()
    {
        auto* w = new frmCat_Conexiones;
        w->show();
        return w;
    }

    // The editor the login window opened.
    static frmCat_Conexiones* shownEditor()
    {
        // Found among top-level widgets by type and visibility, since the login window creates the
        // editor itself.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<frmCat_Conexiones*>(top); e && e->isVisible()) return e;
        return nullptr;
    }

    void press(frmCat_Conexiones* w, const char* key)
    {
        // Actions are looked up by their one-letter name through tool(), and the click goes to the
        // toolbar button for the action, as a user's would.
        QAction* a = w->tool(QString::fromLatin1(key));
        QVERIFY(a);
        QWidget* button = w->Toolbar1->widgetForAction(a);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void chooseRow(frmCat_Conexiones* w, int row)
    {
        // Clicks the centre of the name cell in the grid viewport; an empty rectangle means there
        // is no visible cell to click, and the last check confirms the grid's current row moved.
        const QRect cell = w->vsData->cellRect(row, 2);
        QVERIFY(!cell.isEmpty());
        QTest::mouseClick(w->vsData->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(w->vsData->row(), row);
    }

    // Fills the open detail window as the user types, and presses "Grabar".
    void typeDetail(frmCat_ConexionesData* d, const QString& name, const QString& server, const QString& ws1,
                    const QString& ws2, bool webService)
    {
        // Each box is emptied by select-all and Delete and then typed into, so the detail window's
        // key handling runs as for a user; the check box is clicked only when it differs from the
        // wanted state.
        for (auto [field, text] : {std::pair{"Descripcion", name}, std::pair{"Servidor", server}, std::pair{"WS1", ws1},
                                   std::pair{"WS2", ws2}}) {
            QLineEdit* box = test::control<QLineEdit>(d, QString::fromLatin1(field));
            QVERIFY(box);
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, text);
        }
        auto* webServiceBox = test::control<QCheckBox>(d, QStringLiteral("WebService"));
        QVERIFY(webServiceBox);
        if (webServiceBox->isChecked() != webService) QTest::mouseClick(webServiceBox, Qt::LeftButton);
        QTest::mouseClick(d->btActualizar, Qt::LeftButton);
    }

private slots:
    void init()
    {
        co = std::make_unique<test::TestCompany>();
        // The company folder is given as the program directory, which is where the editor looks
        // for Kelo.ini, as the IniPath check in loadsTheEntriesOfTheFile confirms.
        qputenv("KELO_PROGRAM_DIR", co->dir().toUtf8());
        ends.emplace();
        dialogs = std::make_unique<ScriptedDialogs>();
        // Rewritten from kThree before every test, so each starts from the same bytes: three
        // companies, a fourth section beyond the count, and other sections the editor must keep.
        writeRaw(ini(), kThree);
    }

    void cleanup()
    {
        // QPointer turns null when a window is destroyed by another's deletion, and delete on null
        // does nothing.
        QList<QPointer<KeloWindow>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<KeloWindow*>(w)) windows << k;
        for (const auto& w : windows) delete w.data();
        // The menu's single instance and the window registry outlive a test, so both are reset
        // here; the company and its folder go last.
        frmMenu::discardInstance();
        WindowRegistry::clear();
        ends.reset();
        dialogs.reset();
        co.reset();
    }

    void windowAndControls()
    {
        frmCat_Conexiones* w = openEditor();
        QCOMPARE(w->windowTitle(), QStringLiteral("Empresas"));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(w->findChild<QToolBar*>(QStringLiteral("Toolbar1")), w->Toolbar1);
        // Each entry is object name, text and tooltip in toolbar order; texts are compared exactly
        // as they stand.
        const QList<QStringList> tools = {{"N", "Nueva", "Agregar Conexion"},
                                          {"M", "Modificar", "Modificar Conexion"},
                                          {"E", "Eliminar", "Eliminar Conexion"},
                                          {"U", "Subir", "Subir Prioriodad"},
                                          {"B", "Bajar", "Bajar Prioridad"},
                                          {"S", "Regresar", "Regresar"}};
        QCOMPARE(w->Toolbar1->actions().size(), tools.size());
        for (int i = 0; i < tools.size(); ++i) {
            QAction* a = w->Toolbar1->actions().at(i);
            QCOMPARE(a->objectName(), tools[i][0]);
            QCOMPARE(a->text(), tools[i][1]);
            QCOMPARE(a->toolTip(), tools[i][2]);
        }
        FlexGrid* g = w->findChild<FlexGrid*>(QStringLiteral("vsData"));
        QCOMPARE(g, w->vsData);
        QCOMPARE(g->cols(), 7);
        QCOMPARE(g->fixedCols(), 1);
        QStringList headers;
        for (int c = 0; c < 7; ++c) headers << g->textMatrix(0, c);
        QCOMPARE(headers, QStringList({"", "#", "Empresa", "Servidor", "WS1", "WS2", "WebService"}));
        // Column 6 is Boolean, which is what rowTexts reads through cellChecked.
        QCOMPARE(g->colDataType(6), FlexGrid::ColType::Boolean);

        press(w, "N");
        frmCat_ConexionesData* d = w->detailWindow();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Detalle de Conexion"));
        for (const char* name : {"Correlativo", "Descripcion", "Servidor", "WS1", "WS2", "WebService", "btActualizar",
                                 "btRegresar", "pTag"})
            QVERIFY2(d->findChild<QWidget*>(QString::fromLatin1(name)), name);
        QVERIFY(test::control<QLineEdit>(d, QStringLiteral("Correlativo"))->isReadOnly());
        // pTag holds the detail window's mode and stays hidden.
        QVERIFY(!d->pTag->isVisible());
        QCOMPARE(d->btActualizar->text(), QStringLiteral("Grabar"));
        QCOMPARE(d->btRegresar->text(), QStringLiteral("Salir"));
    }

    void loadsTheEntriesOfTheFile()
    {
        frmCat_Conexiones* w = openEditor();
        // A freshly loaded list has tag "N"; any change sets it to "S", and that decides whether a
        // close writes the file.
        QCOMPARE(w->tag(), QStringLiteral("N"));
        QCOMPARE(ls().IniPath, ini());
        QCOMPARE(w->vsData->rows(), 4);   // the fourth section is beyond CONEXIONES
        QCOMPARE(rowTexts(w->vsData, 1),
                 QStringList({"1", "Empresa Uno", "srv-uno", "http://uno/ws1", "http://uno/ws2", "[ ]"}));
        QCOMPARE(rowTexts(w->vsData, 2), QStringList({"2", "Empresa Dos", "srv-dos", "", "", "[x]"}));
        // Only "1" checks the box.
        QCOMPARE(rowTexts(w->vsData, 3), QStringList({"3", "Empresa Tres", "srv-tres", "", "", "[ ]"}));
        // The fourth section in the file is not loaded, and row 3 shows a WEBSERVICE word leaves
        // the box unchecked.
        QVERIFY(w->vsData->colWidth(2) > 0);
    }

    void loadsNothingWithoutAFile()
    {
        QFile::remove(ini());
        frmCat_Conexiones* w = openEditor();
        QCOMPARE(w->vsData->rows(), 1);
        // Actions that need a row do nothing and ask nothing.
        for (const char* key : {"M", "E", "U", "B"}) press(w, key);
        QVERIFY(!w->detailWindow());
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(w->tag(), QStringLiteral("N"));

        press(w, "N");
        // With no file, the number offered to a new entry is 1.
        QCOMPARE(test::control<QLineEdit>(w->detailWindow(), QStringLiteral("Correlativo"))->text(), QStringLiteral("1"));
    }

    void newEntry()
    {
        frmCat_Conexiones* w = openEditor();
        press(w, "N");
        QPointer<frmCat_ConexionesData> d = w->detailWindow();
        QVERIFY(d && d->isVisible());
        // The list is disabled while the detail window is open and enabled again once it closes.
        QVERIFY(!w->isEnabled());
        QCOMPARE(d->pTag->text(), QStringLiteral("N"));
        // With three companies loaded, the next number is 4.
        QCOMPARE(test::control<QLineEdit>(d, QStringLiteral("Correlativo"))->text(), QStringLiteral("4"));
        QVERIFY(test::control<QLineEdit>(d, QStringLiteral("Descripcion"))->text().isEmpty());
        QVERIFY(!test::control<QCheckBox>(d, QStringLiteral("WebService"))->isChecked());

        typeDetail(d, QStringLiteral("Empresa Cuatro"), QStringLiteral("srv-nuevo"), QStringLiteral("a"),
                   QStringLiteral("b"), true);
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(!d || !d->isVisible());
        QVERIFY(w->isEnabled());
        QCOMPARE(w->vsData->rows(), 5);
        QCOMPARE(rowTexts(w->vsData, 4), QStringList({"4", "Empresa Cuatro", "srv-nuevo", "a", "b", "[x]"}));
        QCOMPARE(w->tag(), QStringLiteral("S"));
    }

    void inputChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("message");
        // Both the description and the server need at least five characters, blanks included, so "
        // a  " passes. The description is checked first, so an empty or short description gives
        // only its own message.
        QTest::newRow("description of 4") << "Abcd" << "servidor" << "La descripcion debe ser mayor a 5 caracteres";
        QTest::newRow("empty description") << "" << "servidor" << "La descripcion debe ser mayor a 5 caracteres";
        QTest::newRow("server of 4") << "Abcde" << "srv1" << "El servidor debe contener mas de 5 caracteres";
        QTest::newRow("description of 5") << "Abcde" << "servidor" << "";
        QTest::newRow("blanks count") << "  a  " << "  s  " << "";
    }

    void inputChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, server);
        QFETCH(QString, message);
        frmCat_Conexiones* w = openEditor();
        press(w, "N");
        QPointer<frmCat_ConexionesData> d = w->detailWindow();
        typeDetail(d, name, server, QString(), QString(), false);
        if (message.isEmpty()) {
            QVERIFY(dialogs->shown.isEmpty());
            QVERIFY(!d || !d->isVisible());
            QCOMPARE(w->vsData->rows(), 5);
            QCOMPARE(w->vsData->textMatrix(4, 2), name);
            return;
        }
        // Exactly one message, titled Error, and nothing reaches the list.
        QCOMPARE(dialogs->messages(), QStringList({message}));
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        // The window stays with the input; nothing reaches the list.
        QVERIFY(d && d->isVisible());
        QCOMPARE(test::control<QLineEdit>(d, QStringLiteral("Descripcion"))->text(), name);
        QCOMPARE(test::control<QLineEdit>(d, QStringLiteral("Servidor"))->text(), server);
        QCOMPARE(w->vsData->rows(), 4);
        QCOMPARE(w->tag(), QStringLiteral("N"));
        QVERIFY(!w->isEnabled());
    }

    void changeEntry()
    {
        frmCat_Conexiones* w = openEditor();
        chooseRow(w, 2);
        press(w, "M");
        QPointer<frmCat_ConexionesData> d = w->detailWindow();
        QVERIFY(d);
        QCOMPARE(d->pTag->text(), QStringLiteral("M"));
        // The detail's tag carries the number of the row being changed.
        QCOMPARE(d->tag(), QStringLiteral("2"));
        QCOMPARE(test::control<QLineEdit>(d, QStringLiteral("Correlativo"))->text(), QStringLiteral("2"));
        QCOMPARE(test::control<QLineEdit>(d, QStringLiteral("Descripcion"))->text(), QStringLiteral("Empresa Dos"));
        QCOMPARE(test::control<QLineEdit>(d, QStringLiteral("Servidor"))->text(), QStringLiteral("srv-dos"));
        QVERIFY(test::control<QCheckBox>(d, QStringLiteral("WebService"))->isChecked());
        QVERIFY(!w->isEnabled());

        typeDetail(d, QStringLiteral("Empresa Dos Cambiada"), QStringLiteral("srv-dos-b"), QStringLiteral("w1"),
                   QString(), false);
        // The row is replaced in place, so the count stays; the unchecked box is now shown as "[
        // ]".
        QVERIFY(!d || !d->isVisible());
        QCOMPARE(w->vsData->rows(), 4);
        QCOMPARE(rowTexts(w->vsData, 2), QStringList({"2", "Empresa Dos Cambiada", "srv-dos-b", "w1", "", "[ ]"}));
        QCOMPARE(w->tag(), QStringLiteral("S"));
    }

    void exitFromDetailChangesNothing()
    {
        frmCat_Conexiones* w = openEditor();
        chooseRow(w, 1);
        press(w, "M");
        QPointer<frmCat_ConexionesData> d = w->detailWindow();
        // setText bypasses the typing path; Salir discards the change anyway and leaves the tag at
        // "N".
        test::control<QLineEdit>(d, QStringLiteral("Descripcion"))->setText(QStringLiteral("No se guarda"));
        QTest::mouseClick(d->btRegresar, Qt::LeftButton);
        QVERIFY(!d || !d->isVisible());
        QVERIFY(w->isEnabled());
        QCOMPARE(w->vsData->textMatrix(1, 2), QStringLiteral("Empresa Uno"));
        QCOMPARE(w->tag(), QStringLiteral("N"));
    }

    void detailKeys()
    {
        frmCat_Conexiones* w = openEditor();
        chooseRow(w, 1);
        press(w, "M");
        frmCat_ConexionesData* d = w->detailWindow();
        d->activateWindow();
        test::control<QLineEdit>(d, QStringLiteral("Descripcion"))->setFocus();
        QTRY_VERIFY(test::control<QLineEdit>(d, QStringLiteral("Descripcion"))->hasFocus());
        // Focus entering a detail box selects its whole text; Enter moves to the next box and
        // selects it, and Esc moves back one box.
        QCOMPARE(test::control<QLineEdit>(d, QStringLiteral("Descripcion"))->selectedText(), QStringLiteral("Empresa Uno"));
        QTest::keyClick(test::control<QLineEdit>(d, QStringLiteral("Descripcion")), Qt::Key_Return);
        QVERIFY(test::control<QLineEdit>(d, QStringLiteral("Servidor"))->hasFocus());
        QCOMPARE(test::control<QLineEdit>(d, QStringLiteral("Servidor"))->selectedText(), QStringLiteral("srv-uno"));
        QTest::keyClick(test::control<QLineEdit>(d, QStringLiteral("Servidor")), Qt::Key_Return);
        QVERIFY(test::control<QLineEdit>(d, QStringLiteral("WS1"))->hasFocus());
        QTest::keyClick(test::control<QLineEdit>(d, QStringLiteral("WS1")), Qt::Key_Escape);
        QVERIFY(test::control<QLineEdit>(d, QStringLiteral("Servidor"))->hasFocus());
        // Esc moved the focus and went no further: the window is still open.
        QVERIFY(d->isVisible());
    }

    void deleteEntry()
    {
        frmCat_Conexiones* w = openEditor();
        chooseRow(w, 2);
        // Answers are queued before the press that asks; with No the row stays and the tag stays
        // "N".
        dialogs->answer(UserDialogs::Answer::No);
        press(w, "E");
        QCOMPARE(dialogs->shown.size(), 1);
        QCOMPARE(dialogs->shown[0].text, QStringLiteral("Desea eliminar la conexion [Empresa Dos]?"));
        QCOMPARE(dialogs->shown[0].title, QStringLiteral("Eliminar?"));
        QCOMPARE(dialogs->shown[0].icon, UserDialogs::Icon::Question);
        QCOMPARE(dialogs->shown[0].buttons, UserDialogs::Buttons::YesNo);
        QCOMPARE(w->vsData->rows(), 4);
        QCOMPARE(w->tag(), QStringLiteral("N"));

        dialogs->answer(UserDialogs::Answer::Yes);
        press(w, "E");
        QCOMPARE(names(w->vsData), QStringList({"Empresa Uno", "Empresa Tres"}));
        // After a deletion the rows are numbered again from 1.
        QCOMPARE(numbers(w->vsData), QStringList({"1", "2"}));
        QCOMPARE(w->tag(), QStringLiteral("S"));

        // "S" closes the list and, with a change pending, writes the file: the count drops to 2
        // and the old third company moves to CONEXION2. Its WEBSERVICE word did not check the box,
        // so it is written as 0.
        press(w, "S");
        QCOMPARE(ReadIni(ini(), "GENERAL", "CONEXIONES", ""), QStringLiteral("2"));
        QCOMPARE(ReadIni(ini(), "CONEXION1", "NOMBRE", ""), QStringLiteral("Empresa Uno"));
        QCOMPARE(ReadIni(ini(), "CONEXION2", "NOMBRE", ""), QStringLiteral("Empresa Tres"));
        QCOMPARE(ReadIni(ini(), "CONEXION2", "SERVER", ""), QStringLiteral("srv-tres"));
        QCOMPARE(ReadIni(ini(), "CONEXION2", "WEBSERVICE", ""), QStringLiteral("0"));
        // The old third section stays as it was; nothing reads it.
        const QByteArray text = readRaw(ini());
        QVERIFY(text.contains("[CONEXION3]\r\nNOMBRE=Empresa Tres\r\nSERVER=srv-tres\r\nWEBSERVICE=si\r\n"));
        QVERIFY(text.contains("[CONEXION4]\r\nNOMBRE=Olvidada\r\n"));
    }

    void moveEntries()
    {
        frmCat_Conexiones* w = openEditor();
        chooseRow(w, 1);
        press(w, "U");   // the first row cannot go up
        QCOMPARE(names(w->vsData), QStringList({"Empresa Uno", "Empresa Dos", "Empresa Tres"}));
        chooseRow(w, 3);
        press(w, "B");   // nor the last one down
        QCOMPARE(names(w->vsData), QStringList({"Empresa Uno", "Empresa Dos", "Empresa Tres"}));
        QCOMPARE(w->tag(), QStringLiteral("N"));

        // Row 3 is still the chosen one: Up swaps rows 2 and 3, the moved entry stays chosen, and
        // the numbers are rewritten to follow the new order.
        press(w, "U");
        QCOMPARE(names(w->vsData), QStringList({"Empresa Uno", "Empresa Tres", "Empresa Dos"}));
        QCOMPARE(numbers(w->vsData), QStringList({"1", "2", "3"}));
        QCOMPARE(w->vsData->row(), 2);
        QCOMPARE(rowTexts(w->vsData, 3), QStringList({"3", "Empresa Dos", "srv-dos", "", "", "[x]"}));
        QCOMPARE(w->tag(), QStringLiteral("S"));
        press(w, "U");
        QCOMPARE(names(w->vsData), QStringList({"Empresa Tres", "Empresa Uno", "Empresa Dos"}));
        QCOMPARE(w->vsData->row(), 1);
        // From row 1, two Down presses take Empresa Tres back to row 3 while it stays chosen.
        press(w, "B");
        press(w, "B");
        QCOMPARE(names(w->vsData), QStringList({"Empresa Uno", "Empresa Dos", "Empresa Tres"}));
        QCOMPARE(w->vsData->row(), 3);
        QCOMPARE(numbers(w->vsData), QStringList({"1", "2", "3"}));

        chooseRow(w, 1);
        // Down from row 1 swaps the first two entries; the file then holds each entry's fields
        // under its new section.
        press(w, "B");
        press(w, "S");
        QCOMPARE(ReadIni(ini(), "CONEXION1", "NOMBRE", ""), QStringLiteral("Empresa Dos"));
        QCOMPARE(ReadIni(ini(), "CONEXION1", "WEBSERVICE", ""), QStringLiteral("1"));
        QCOMPARE(ReadIni(ini(), "CONEXION2", "NOMBRE", ""), QStringLiteral("Empresa Uno"));
        QCOMPARE(ReadIni(ini(), "CONEXION2", "WS1", ""), QStringLiteral("http://uno/ws1"));
        QCOMPARE(ReadIni(ini(), "CONEXION2", "WEBSERVICE", ""), QStringLiteral("0"));
    }

    void closingWithoutChangesWritesNothing()
    {
        frmCat_Conexiones* w = openEditor();
        chooseRow(w, 2);
        press(w, "M");
        QTest::mouseClick(w->detailWindow()->btRegresar, Qt::LeftButton);
        w->close();   // the close box
        // Leaving the detail with Salir keeps the tag at "N", so closing the list writes nothing
        // and the file stays byte for byte.
        QCOMPARE(readRaw(ini()), kThree);
    }

    void fileRewrittenWithTheFileSemantics()
    {
        frmCat_Conexiones* w = openEditor();
        press(w, "N");
        QPointer<frmCat_ConexionesData> d = w->detailWindow();
        // A value pasted with a line break stays on one line.
        test::control<QLineEdit>(d, QStringLiteral("Descripcion"))->setText(QStringLiteral("Linea uno\nLinea dos"));
        test::control<QLineEdit>(d, QStringLiteral("Servidor"))->setText(QStringLiteral("file:/datos/nueva.db"));
        test::control<QCheckBox>(d, QStringLiteral("WebService"))->setChecked(true);
        QTest::mouseClick(d->btActualizar, Qt::LeftButton);
        QVERIFY(!d || !d->isVisible());
        // The close box writes a pending change just as "S" does.
        w->close();

        QCOMPARE(ReadIni(ini(), "GENERAL", "CONEXIONES", ""), QStringLiteral("4"));
        QCOMPARE(ReadIni(ini(), "CONEXION4", "NOMBRE", ""), QStringLiteral("Linea uno Linea dos"));
        QCOMPARE(ReadIni(ini(), "CONEXION4", "SERVER", ""), QStringLiteral("file:/datos/nueva.db"));
        QCOMPARE(ReadIni(ini(), "CONEXION4", "WEBSERVICE", ""), QStringLiteral("1"));
        // The default "x" is not returned, so the WS1 key is written with an empty value.
        QCOMPARE(ReadIni(ini(), "CONEXION4", "WS1", "x"), QString());
        // Every saved entry gets DATABASE CorvanaCore, whatever it held.
        for (const char* s : {"CONEXION1", "CONEXION2", "CONEXION3", "CONEXION4"})
            QCOMPARE(ReadIni(ini(), s, "DATABASE", ""), QStringLiteral("CorvanaCore"));
        // A WEBSERVICE value other than 1 is written back as 0.
        QCOMPARE(ReadIni(ini(), "CONEXION3", "WEBSERVICE", ""), QStringLiteral("0"));
        // The other sections and keys are kept.
        QCOMPARE(ReadIni(ini(), "GENERAL", "DEBUGUSER1", ""), QStringLiteral("ana"));
        QCOMPARE(ReadIni(ini(), "FEL", "DEBUG", ""), QStringLiteral("1"));
        QCOMPARE(ReadIni(ini(), "PAGOS", "PrnC", ""), QStringLiteral("EPSON TM-U220"));
        const QByteArray text = readRaw(ini());
        QVERIFY(text.contains("NOMBRE=Linea uno Linea dos\r\n"));
        // The new entry's section appears once in the written file.
        QCOMPARE(text.count("[CONEXION4]"), 1);
    }

    void aListThatCannotBeWrittenStaysOnScreen_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("Kelo.ini is a folder") << true;
        // The old way wrote key by key: what did not grow the file went in.
        QTest::newRow("no room for the file to grow") << false;
    }

    // Kelo.ini that cannot be written: the user is told, the file stays as
    // it was (never a count out of step with its sections), and going back
    // to the edits keeps the window with the changes, written whole at the
    // next close that can write.
    void aListThatCannotBeWrittenStaysOnScreen()
    {
        // With the path made a folder, the file cannot be opened for writing at all; in the other
        // row, NoRoomToGrow is given the file's present size.
        QFETCH(bool, folder);
        if (folder) {
            QVERIFY(QFile::remove(ini()));
            QVERIFY(QDir().mkdir(ini()));
        }
        frmCat_Conexiones* w = openEditor();
        // The row count includes the header, so it equals both the new entry's number and its row.
        const int added = w->vsData->rows();
        press(w, "N");
        typeDetail(w->detailWindow(), QStringLiteral("Empresa Cuatro"), QStringLiteral("srv-nuevo"), QStringLiteral("a"),
                   QStringLiteral("b"), true);
        QVERIFY(dialogs->shown.isEmpty());
        {
            // Scoped so the size limit is gone before the second close. The queued answers are Ok
            // to the error message and No to leaving without saving.
            std::optional<test::NoRoomToGrow> full;
            if (!folder) full.emplace(QFileInfo(ini()).size());
            dialogs->answer(UserDialogs::Answer::Ok);
            dialogs->answer(UserDialogs::Answer::No);   // back to the edits
            press(w, "S");
        }
        QCOMPARE(dialogs->messages().size(), 2);
        QCOMPARE(dialogs->lastMessage(), QStringLiteral("¿Desea salir sin grabar los cambios?"));
        QVERIFY2(dialogs->messages().first().startsWith(QStringLiteral("No se pudo guardar la lista de empresas en el archivo ")
                                                   + QDir::toNativeSeparators(ini())
                                                   + QStringLiteral("; el archivo quedó como estaba y los cambios siguen "
                                                                    "en la ventana.\nDetalle: ")),
                 qPrintable(dialogs->messages().first()));
        QVERIFY(w->isVisible());
        QVERIFY(w->isEnabled());
        QCOMPARE(w->vsData->rows(), added + 1);
        QCOMPARE(rowTexts(w->vsData, added),
                 QStringList({QString::number(added), "Empresa Cuatro", "srv-nuevo", "a", "b", "[x]"}));
        if (folder)
            QVERIFY(QFileInfo(ini()).isDir());
        else
            QCOMPARE(readRaw(ini()), kThree);
        // No side file such as a temporary or backup copy remains beside Kelo.ini.
        QCOMPARE(QDir(co->dir()).entryList({QStringLiteral("Kelo.ini*")}), QStringList{QStringLiteral("Kelo.ini")});

        if (folder) QVERIFY(QDir().rmdir(ini()));
        // Guarded because the successful close may destroy the window.
        QPointer<frmCat_Conexiones> guard = w;
        press(w, "S");
        QVERIFY(!guard || !guard->isVisible());
        // A write that succeeds shows no further message.
        QCOMPARE(dialogs->messages().size(), 2);
        QCOMPARE(ReadIni(ini(), "GENERAL", "CONEXIONES", ""), QString::number(added));
        const QString section = QStringLiteral("CONEXION%1").arg(added);
        QCOMPARE(ReadIni(ini(), section, "NOMBRE", ""), QStringLiteral("Empresa Cuatro"));
        QCOMPARE(ReadIni(ini(), section, "WEBSERVICE", ""), QStringLiteral("1"));
        // Only checked in the file row, since the folder row had no old sections to keep.
        if (!folder) QCOMPARE(ReadIni(ini(), "PAGOS", "PrnC", ""), QStringLiteral("EPSON TM-U220"));
    }

    void leavingAListThatCannotBeWritten_data() { aListThatCannotBeWrittenStaysOnScreen_data(); }

    // The user may leave instead: the file stays byte for byte as it was and
    // the login window comes back, enabled, with the list of the file.
    void leavingAListThatCannotBeWritten()
    {
        QFETCH(bool, folder);
        if (folder) {
            QVERIFY(QFile::remove(ini()));
            QVERIFY(QDir().mkdir(ini()));
        }
        registerShellWindows();
        auto* login = new fLogin;
        login->show();
        // The login's company count before the editor opens, to prove it is unchanged after
        // leaving without saving.
        const int companies = login->IdConexion->rowCount();
        QTest::mouseClick(login->cEmpresas, Qt::LeftButton);
        QPointer<frmCat_Conexiones> w = shownEditor();
        QVERIFY(w);
        QVERIFY(!login->isEnabled());
        const int rows = w->vsData->rows();

        press(w, "N");
        typeDetail(w->detailWindow(), QStringLiteral("Empresa Cuatro"), QStringLiteral("srv-nuevo"), QString(),
                   QString(), false);
        QVERIFY(dialogs->shown.isEmpty());
        {
            std::optional<test::NoRoomToGrow> full;
            if (!folder) full.emplace(QFileInfo(ini()).size());
            dialogs->answer(UserDialogs::Answer::Ok);
            // Yes leaves: the editor goes away and the file stays as it was.
            dialogs->answer(UserDialogs::Answer::Yes);   // leave without saving
            press(w, "S");
        }
        QCOMPARE(dialogs->shown.size(), 2);
        QVERIFY2(dialogs->shown[0].text.startsWith(QStringLiteral("No se pudo guardar la lista de empresas")),
                 qPrintable(dialogs->shown[0].text));
        QCOMPARE(dialogs->shown[1].text, QStringLiteral("¿Desea salir sin grabar los cambios?"));
        QCOMPARE(dialogs->shown[1].title, QStringLiteral("Error"));
        QCOMPARE(dialogs->shown[1].icon, UserDialogs::Icon::Question);
        QCOMPARE(dialogs->shown[1].buttons, UserDialogs::Buttons::YesNo);

        QVERIFY(!w || !w->isVisible());
        QTRY_VERIFY(login->isEnabled());
        QVERIFY(login->isVisible());
        QCOMPARE(login->IdConexion->rowCount(), companies);
        if (folder)
            QVERIFY(QFileInfo(ini()).isDir());
        else
            QCOMPARE(readRaw(ini()), kThree);
        QCOMPARE(QDir(co->dir()).entryList({QStringLiteral("Kelo.ini*")}), QStringList{QStringLiteral("Kelo.ini")});
        // Leaving the editor does not end the program.
        QCOMPARE(ends->count(), 0);

        // The login window works again: the editor opens on the file as it is.
        QTest::mouseClick(login->cEmpresas, Qt::LeftButton);
        QPointer<frmCat_Conexiones> again = shownEditor();
        QVERIFY(again);
        // A new editor is created rather than the old one shown again.
        QVERIFY(again != w);
        QVERIFY(!login->isEnabled());
        QCOMPARE(again->vsData->rows(), rows);
        // No change this time, so "S" closes without any dialog and the count stays at 2.
        press(again, "S");
        QVERIFY(!again || !again->isVisible());
        QTRY_VERIFY(login->isEnabled());
        QCOMPARE(dialogs->shown.size(), 2);
    }

    void loginListReloaded()
    {
        registerShellWindows();
        // A one-company file, so the login list starts with one row.
        writeRaw(ini(), "[GENERAL]\r\nCONEXIONES=1\r\n[CONEXION1]\r\nNOMBRE=Empresa Uno\r\nSERVER=srv-uno\r\n"
                        "WEBSERVICE=0\r\n");
        auto* login = new fLogin;
        login->show();
        QCOMPARE(login->IdConexion->rowCount(), 1);
        QTest::mouseClick(login->cEmpresas, Qt::LeftButton);
        frmCat_Conexiones* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<frmCat_Conexiones*>(top); e && e->isVisible()) w = e;
        QVERIFY(w);
        QVERIFY(!login->isEnabled());

        press(w, "N");
        typeDetail(w->detailWindow(), QStringLiteral("Por Servicio"), QStringLiteral("srv-web"), QString(), QString(),
                   true);
        press(w, "S");
        QTRY_VERIFY(login->isEnabled());
        QCOMPARE(login->IdConexion->rowCount(), 2);
        // In the login list, column 0 is the name, 2 is the fixed DATABASE the editor writes and 5
        // is WEBSERVICE.
        QCOMPARE(login->IdConexion->columnText(1, 0), QStringLiteral("Por Servicio"));
        QCOMPARE(login->IdConexion->columnText(1, 2), QStringLiteral("CorvanaCore"));
        QCOMPARE(login->IdConexion->columnText(1, 5), QStringLiteral("1"));

        // The web-service entry is not reached by the login.
        login->IdConexion->selectRow(1);
        QTest::keyClicks(login->tUsuario, QStringLiteral("ana"));
        QTest::keyClicks(login->tClave, QStringLiteral("clave"));
        QTest::mouseClick(login->cLogIn, Qt::LeftButton);
        // A login on a web-service entry shows a not-implemented message and does not end the
        // program.
        QCOMPARE(dialogs->lastMessage(), QStringLiteral("No implementado"));
        QCOMPARE(ends->count(), 0);
    }

    void closingTheListDropsAnOpenDetail()
    {
        frmCat_Conexiones* w = openEditor();
        chooseRow(w, 1);
        press(w, "E");   // answered Yes: a change to save
        press(w, "N");
        QPointer<frmCat_ConexionesData> d = w->detailWindow();
        test::control<QLineEdit>(d, QStringLiteral("Descripcion"))->setText(QStringLiteral("A medio escribir"));
        // Closing the list with the detail open closes the detail, drops its typed text and writes
        // the pending deletion, leaving two companies with Empresa Dos first.
        w->close();
        QVERIFY(!d || !d->isVisible());
        QCOMPARE(ReadIni(ini(), "GENERAL", "CONEXIONES", ""), QStringLiteral("2"));
        QCOMPARE(ReadIni(ini(), "CONEXION1", "NOMBRE", ""), QStringLiteral("Empresa Dos"));
    }
};

KELO_TEST_MAIN(TestConexiones)
#include "test_conexiones.moc"

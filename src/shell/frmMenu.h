#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace kelo {

class ListView;
class RowSet;
class StatusBar;

// The program's home window: menu groups, the options of a group, the
// user's favourites and a search; an option opens its screen through the
// table of menu codes. Closing it ends the program.
class frmMenu : public KeloWindow {
    Q_OBJECT
public:
    // The one menu of the run, created and loaded on first use (not shown).
    static frmMenu* instance();
    // The menu of the run when there is one; never creates it.
    static frmMenu* existing();
    // Deletes the menu without ending the program (tests).
    static void discardInstance();

    // Panels 1 ("USR") and 2 ("CON") of the status bar.
    void setPanelText(int panel, const QString& text);

    // The server calls of the menu.
    static ExecText groupsCall();
    static ExecText optionsCall(const QString& groupCode);
    static ExecText searchCall(const QString& text);
    static ExecText addFavouriteCall(const QString& idTabla);
    static ExecText removeFavouriteCall(const QString& idTabla);

    void LoadMenuGroups();
    void LoadMenuOptions(const QString& groupCode);
    void SearchMenu();

    ListView* lvMenu = nullptr;
    QLineEdit* Consulta = nullptr;
    ListView* lvOpciones = nullptr;
    QLabel* pLogo = nullptr;
    QLabel* lblEmpresa = nullptr;
    StatusBar* SBMain = nullptr;
    QMenu* mnMain = nullptr;
    QAction* mnFav0 = nullptr;
    QAction* mnFav1 = nullptr;

    // Last press on the options list: button (1 left, 2 right) and vertical
    // position in twips.
    int mouseButton() const { return m_mouseButton; }
    float mouseY() const { return m_mouseY; }

protected:
    void onLoad() override;
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    frmMenu();
    void groupClicked(int row);
    void optionClicked();
    KeloWindow* chooseOption();   // the screen it opened, if any
    void showFavouritesMenu();
    void addFavourite();
    void removeFavourite();
    void addOptionRows(const RowSet& rs);
    void showAgain();

    short m_mouseButton = 0;
    float m_mouseY = 0;
    QPoint m_pressGlobal;   // where the last press on an option was, on the screen
    // The options list holds the favourites group (not a search, not another group).
    bool m_showingFavourites = false;
};

} // namespace kelo

/*
 * A fixed table maps menu codes to registered window names, with an optional tag and a receipts
 * gate for each. FindMenuEntry searches that table, and OpenMenuScreen uses the entry it finds to
 * create the window, set its tag, make it return to the menu when it closes, and open it without
 * the menu waiting. Several codes open the same window and differ only in their tag.
 */
#include "MenuTable.h"
#include "shared/WindowNames.h"
#include "shared/Permissions.h"
#include "platform/data/DbError.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/WindowRegistry.h"
#include <QPointer>

namespace kelo {

namespace {

MenuEntry plain(const char* code, const QString& window)
{
    return MenuEntry{QString::fromLatin1(code), window};
}

MenuEntry tagged(const char* code, const QString& window, const char* tag)
{
    MenuEntry e = plain(code, window);
    e.tag = QString::fromLatin1(tag);
    return e;
}

} // namespace

const QList<MenuEntry>& MenuEntries()
{
    // The table is built once, on the first call, and never changes afterwards, so the pointers
    // that FindMenuEntry returns stay valid for the whole run.
    static const QList<MenuEntry> table = [] {
        QList<MenuEntry> t;
        t << plain("AC00", WindowNames::frmCat_GruposGastosCon) << plain("AC01", WindowNames::frmCat_GastosCon)
          << plain("AC03", WindowNames::frmCat_MovimientosCon) << plain("IC3", WindowNames::frmCat_ProveedoresNCon)
          << plain("AC04", WindowNames::frmCat_CajasChicasCon) << plain("AM00", WindowNames::frmMov_MovimientosCon);
        MenuEntry receipts = plain("AM01", WindowNames::frmMov_Contrasenas);
        receipts.receiptsGate = true;
        t << receipts;
        // AM02 and AM03 open the same window, and only their tags "S" and "A" tell them apart.
        t << tagged("AM02", WindowNames::frmMov_SolicitudPagoCon, "S") << tagged("AM03", WindowNames::frmMov_SolicitudPagoCon, "A")
          << plain("AM04", WindowNames::frmMov_ProgramacionPagos) << plain("AM05", WindowNames::frmMov_PagosEmision)
          << plain("AM06", WindowNames::frmMov_LiquidacionesCon) << plain("AM07", WindowNames::frmMov_FacturaEspecial)
          << plain("AM08", WindowNames::frmMov_ContrasenasValidaCon) << plain("AM09", WindowNames::frmMov_PagosValidaciones)
          << plain("AM10", WindowNames::frmMov_TrasladoSaldos) << plain("AM11", WindowNames::frmMov_NotaCredito)
          << plain("AM12", WindowNames::frmMov_PagoImpuestosCon) << plain("AM13", WindowNames::frmMov_AnulacionDocumentos);
        // The look-up of cancellations: the same window without its cancel and due-date buttons.
        t << tagged("AN00", WindowNames::frmMov_AnulacionDocumentos, "C");
        // The code "ZZZ" opens the password window, just like any other entry.
        t << plain("AM14", WindowNames::frmMov_Liquidaciones20) << plain("AM15", WindowNames::frmMov_ValDoc)
          << tagged("AM16", WindowNames::frmMov_CajaChicaSel, "1") << plain("BN00", WindowNames::frmCon_BancosCheques)
          << plain("AR00", WindowNames::frmRep_DetalleAbonos) << plain("AR01", WindowNames::frmRep_CxP)
          << plain("AR02", WindowNames::frmRep_LibroCompras) << plain("AR03", WindowNames::frmRep_EstadoCuenta)
          << plain("ZZZ", WindowNames::frmSys_Password);
        return t;
    }();
    return table;
}

const MenuEntry* FindMenuEntry(const QString& code)
{
    // A linear search where the first match wins; each code appears only once in the table.
    for (const MenuEntry& e : MenuEntries())
        if (e.code.compare(code, Qt::CaseSensitive) == 0) return &e;
    return nullptr;
}

KeloWindow* OpenMenuScreen(const QString& code, QWidget* menu)
{
    const MenuEntry* entry = FindMenuEntry(code);
    if (!entry) return nullptr;
    // The gate is tested before anything is created, so a refused gate leaves no window behind.
    if (entry->receiptsGate && !CanOpenContrasenas()) return nullptr;

    // A window the table names and nobody registered is told by the registry.
    KeloWindow* w = WindowRegistry::create(entry->window);
    if (!w) return nullptr;
    // If setTag throws, the window that was just created is deleted before the exception moves on,
    // so it never outlives a failed opening.
    try {
        if (!entry->tag.isEmpty()) w->setTag(entry->tag);
    } catch (...) {
        delete w;
        throw;
    }

    // QPointer goes null if the menu is destroyed first, and then a later close of the screen
    // calls nothing.
    QPointer<QWidget> back(menu);
    QObject::connect(w, &KeloWindow::closed, [back] {
        if (back) returnToOpener(back);
    });
    // The menu keeps its screens: it does not end the program under one.
    openChild(menu, w, OpenerWaits::No);
    return w;
}

} // namespace kelo

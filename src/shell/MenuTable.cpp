#include "MenuTable.h"
#include "shared/Permissions.h"
#include "platform/data/DbError.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/WindowRegistry.h"
#include <QPointer>

namespace kelo {

namespace {

MenuEntry plain(const char* code, const char* window)
{
    return MenuEntry{QString::fromLatin1(code), QString::fromLatin1(window)};
}

MenuEntry tagged(const char* code, const char* window, const char* tag)
{
    MenuEntry e = plain(code, window);
    e.tag = QString::fromLatin1(tag);
    return e;
}

} // namespace

const QList<MenuEntry>& MenuEntries()
{
    static const QList<MenuEntry> table = [] {
        QList<MenuEntry> t;
        t << plain("AC00", "frmCat_GruposGastosCon") << plain("AC01", "frmCat_GastosCon")
          << plain("AC03", "frmCat_MovimientosCon") << plain("IC3", "frmCat_ProveedoresNCon")
          << plain("AC04", "frmCat_CajasChicasCon") << plain("AM00", "frmMov_MovimientosCon");
        MenuEntry receipts = plain("AM01", "frmMov_Contrasenas");
        receipts.receiptsGate = true;
        t << receipts;
        t << tagged("AM02", "frmMov_SolicitudPagoCon", "S") << tagged("AM03", "frmMov_SolicitudPagoCon", "A")
          << plain("AM04", "frmMov_ProgramacionPagos") << plain("AM05", "frmMov_PagosEmision")
          << plain("AM06", "frmMov_LiquidacionesCon") << plain("AM07", "frmMov_FacturaEspecial")
          << plain("AM08", "frmMov_ContrasenasValidaCon") << plain("AM09", "frmMov_PagosValidaciones")
          << plain("AM10", "frmMov_TrasladoSaldos") << plain("AM11", "frmMov_NotaCredito")
          << plain("AM12", "frmMov_PagoImpuestosCon") << plain("AM13", "frmMov_AnulacionDocumentos");
        // The look-up of cancellations: the same window without its cancel and due-date buttons.
        t << tagged("AN00", "frmMov_AnulacionDocumentos", "C");
        t << plain("AM14", "frmMov_Liquidaciones20") << plain("AM15", "frmMov_ValDoc")
          << tagged("AM16", "frmMov_CajaChicaSel", "1") << plain("BN00", "frmCon_BancosCheques")
          << plain("AR00", "frmRep_DetalleAbonos") << plain("AR01", "frmRep_CxP")
          << plain("AR02", "frmRep_LibroCompras") << plain("AR03", "frmRep_EstadoCuenta")
          << plain("ZZZ", "frmSys_Password");
        return t;
    }();
    return table;
}

const MenuEntry* FindMenuEntry(const QString& code)
{
    for (const MenuEntry& e : MenuEntries())
        if (e.code.compare(code, Qt::CaseSensitive) == 0) return &e;
    return nullptr;
}

KeloWindow* OpenMenuScreen(const QString& code, QWidget* menu)
{
    const MenuEntry* entry = FindMenuEntry(code);
    if (!entry || !WindowRegistry::has(entry->window)) return nullptr;
    if (entry->receiptsGate && !CanOpenContrasenas()) return nullptr;

    KeloWindow* w = WindowRegistry::create(entry->window);
    if (!w) return nullptr;
    try {
        if (!entry->tag.isEmpty()) w->setTag(entry->tag);
    } catch (...) {
        delete w;
        throw;
    }

    QPointer<QWidget> back(menu);
    QObject::connect(w, &KeloWindow::closed, [back] {
        if (back) returnToOpener(back);
    });
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace kelo

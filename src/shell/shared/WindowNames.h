/*
 * Holds, as static strings of one struct, the names under which windows are registered and found,
 * each text spelled exactly like its member. all() hands out the same names as a single list for
 * checking registrations against.
 */
#pragma once
#include <QString>
#include <QStringList>

namespace kelo {

// The windows that code reaches by name (the window registry, the menu, an
// opener telling which list opened it): each subsystem registers its windows
// under these names and every caller takes the same, so a renamed window no
// longer builds. The look-up windows are in LookupWindows (HandOver.h).
struct WindowNames {
    // Each member is an inline static, so every translation unit including this header shares one
    // object per name. all() is written out by hand, so a name added here must be added there too.
    static inline const QString frmCat_CajasChicasCon = QStringLiteral("frmCat_CajasChicasCon");
    static inline const QString frmCat_Conexiones = QStringLiteral("frmCat_Conexiones");
    static inline const QString frmCat_GastosCon = QStringLiteral("frmCat_GastosCon");
    static inline const QString frmCat_GruposGastosCon = QStringLiteral("frmCat_GruposGastosCon");
    static inline const QString frmCat_MovimientosCon = QStringLiteral("frmCat_MovimientosCon");
    static inline const QString frmCat_PagoImpuestosRegimenes = QStringLiteral("frmCat_PagoImpuestosRegimenes");
    static inline const QString frmCat_ProveedoresNCon = QStringLiteral("frmCat_ProveedoresNCon");
    static inline const QString frmCon_BancosCheques = QStringLiteral("frmCon_BancosCheques");
    static inline const QString frmCon_Usuarios = QStringLiteral("frmCon_Usuarios");
    // These are the thirty frmMov_ names. Like the whole list, they are kept in byte order of
    // their text, with capitals before lower case, so "MovimientoValida" comes before
    // "MovimientosCon".
    static inline const QString frmMov_AnulacionDocumentos = QStringLiteral("frmMov_AnulacionDocumentos");
    static inline const QString frmMov_CajaChicaCon = QStringLiteral("frmMov_CajaChicaCon");
    static inline const QString frmMov_CajaChicaSel = QStringLiteral("frmMov_CajaChicaSel");
    static inline const QString frmMov_Contrasenas = QStringLiteral("frmMov_Contrasenas");
    static inline const QString frmMov_ContrasenasValidaCon = QStringLiteral("frmMov_ContrasenasValidaCon");
    static inline const QString frmMov_ContrasenasValidaConta = QStringLiteral("frmMov_ContrasenasValidaConta");
    static inline const QString frmMov_FacturaEspecial = QStringLiteral("frmMov_FacturaEspecial");
    static inline const QString frmMov_LibroComprasData = QStringLiteral("frmMov_LibroComprasData");
    static inline const QString frmMov_Liquidaciones20 = QStringLiteral("frmMov_Liquidaciones20");
    static inline const QString frmMov_LiquidacionesCon = QStringLiteral("frmMov_LiquidacionesCon");
    static inline const QString frmMov_LiquidacionesCxP = QStringLiteral("frmMov_LiquidacionesCxP");
    static inline const QString frmMov_LiquidacionesData = QStringLiteral("frmMov_LiquidacionesData");
    static inline const QString frmMov_LiquidacionesDoc = QStringLiteral("frmMov_LiquidacionesDoc");
    static inline const QString frmMov_LiquidacionesFecha = QStringLiteral("frmMov_LiquidacionesFecha");
    static inline const QString frmMov_LiquidacionesFiltros = QStringLiteral("frmMov_LiquidacionesFiltros");
    static inline const QString frmMov_MovimientoData = QStringLiteral("frmMov_MovimientoData");
    static inline const QString frmMov_MovimientoValida = QStringLiteral("frmMov_MovimientoValida");
    static inline const QString frmMov_MovimientosCon = QStringLiteral("frmMov_MovimientosCon");
    static inline const QString frmMov_NotaCredito = QStringLiteral("frmMov_NotaCredito");
    static inline const QString frmMov_PagoImpuestosCon = QStringLiteral("frmMov_PagoImpuestosCon");
    static inline const QString frmMov_PagosEmision = QStringLiteral("frmMov_PagosEmision");
    static inline const QString frmMov_PagosValidaA = QStringLiteral("frmMov_PagosValidaA");
    static inline const QString frmMov_PagosValidaciones = QStringLiteral("frmMov_PagosValidaciones");
    static inline const QString frmMov_PagosValidacionesB = QStringLiteral("frmMov_PagosValidacionesB");
    static inline const QString frmMov_ProgramacionPagos = QStringLiteral("frmMov_ProgramacionPagos");
    static inline const QString frmMov_ProgramacionesAgrupar = QStringLiteral("frmMov_ProgramacionesAgrupar");
    static inline const QString frmMov_SolicitudPagoCon = QStringLiteral("frmMov_SolicitudPagoCon");
    static inline const QString frmMov_SolicitudPagoData = QStringLiteral("frmMov_SolicitudPagoData");
    static inline const QString frmMov_TrasladoSaldos = QStringLiteral("frmMov_TrasladoSaldos");
    static inline const QString frmMov_ValDoc = QStringLiteral("frmMov_ValDoc");
    // frmPermisosCon stands alone between the frmMov_ and frmRep_ groups because its text sorts
    // there.
    static inline const QString frmPermisosCon = QStringLiteral("frmPermisosCon");
    static inline const QString frmRep_CxP = QStringLiteral("frmRep_CxP");
    static inline const QString frmRep_DetalleAbonos = QStringLiteral("frmRep_DetalleAbonos");
    static inline const QString frmRep_EstadoCuenta = QStringLiteral("frmRep_EstadoCuenta");
    static inline const QString frmRep_LibroCompras = QStringLiteral("frmRep_LibroCompras");
    static inline const QString frmSys_Password = QStringLiteral("frmSys_Password");
    // This is the one name without the frm prefix; zFiltro.cpp sets it as that window's object
    // name.
    static inline const QString zFiltro = QStringLiteral("zFiltro");

    // Every name above (the registrations are checked against it).
    static const QStringList& all()
    {
        // A function-local static is built from the members on the first call, once even if
        // several threads call at the same moment, and kept until the program ends.
        static const QStringList names = {
            frmCat_CajasChicasCon,
            frmCat_Conexiones,
            frmCat_GastosCon,
            frmCat_GruposGastosCon,
            frmCat_MovimientosCon,
            frmCat_PagoImpuestosRegimenes,
            frmCat_ProveedoresNCon,
            frmCon_BancosCheques,
            frmCon_Usuarios,
            frmMov_AnulacionDocumentos,
            frmMov_CajaChicaCon,
            frmMov_CajaChicaSel,
            frmMov_Contrasenas,
            frmMov_ContrasenasValidaCon,
            frmMov_ContrasenasValidaConta,
            frmMov_FacturaEspecial,
            frmMov_LibroComprasData,
            frmMov_Liquidaciones20,
            frmMov_LiquidacionesCon,
            frmMov_LiquidacionesCxP,
            frmMov_LiquidacionesData,
            frmMov_LiquidacionesDoc,
            frmMov_LiquidacionesFecha,
            frmMov_LiquidacionesFiltros,
            frmMov_MovimientoData,
            frmMov_MovimientoValida,
            frmMov_MovimientosCon,
            frmMov_NotaCredito,
            frmMov_PagoImpuestosCon,
            frmMov_PagosEmision,
            frmMov_PagosValidaA,
            frmMov_PagosValidaciones,
            frmMov_PagosValidacionesB,
            frmMov_ProgramacionPagos,
            frmMov_ProgramacionesAgrupar,
            frmMov_SolicitudPagoCon,
            frmMov_SolicitudPagoData,
            frmMov_TrasladoSaldos,
            frmMov_ValDoc,
            frmPermisosCon,
            frmRep_CxP,
            frmRep_DetalleAbonos,
            frmRep_EstadoCuenta,
            frmRep_LibroCompras,
            frmSys_Password,
            zFiltro,
        };
        // Callers get a reference to the one list, so they see the same 46 names in declaration
        // order every time and make no copy unless they ask for one.
        return names;
    }
};

} // namespace kelo

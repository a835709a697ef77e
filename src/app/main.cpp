#include "einvoicing/frmMov_FacturaEspecial.h"
#include "liquidations/LiquidationsWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "payables/PayablesWindows.h"
#include "paymentemission/PaymentEmissionWindows.h"
#include "paymentrequests/PaymentRequestsWindows.h"
#include "platform/os/Allocator.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/TimeZone.h"
#include "reports/ReportsWindows.h"
#include "shell/ShellWindows.h"
#include "shell/Startup.h"
#include "shell/shared/KeloApplication.h"
#include "shell/shared/ProgramEnd.h"

int main(int argc, char** argv)
{
    kelo::FixProcessTimeZone();
    kelo::TuneAllocator();
    kelo::KeloApplication app(argc, argv);
    // The program ends only where it says so (leaving the login, closing the
    // main menu, the checks at login); a work screen that closes before it shows
    // the menu again must not end it.
    app.setQuitOnLastWindowClosed(false);
    kelo::SingleInstance::markRunning();

    kelo::registerShellWindows();
    kelo::registerMasterDataWindows();
    kelo::registerPayablesWindows();
    kelo::registerPaymentEmissionWindows();
    kelo::registerPaymentRequestsWindows();
    kelo::registerLiquidationsWindows();
    kelo::registerEInvoicingWindows();
    kelo::registerReportsWindows();

    if (!kelo::SubMain(app.arguments().mid(1)) || kelo::ProgramEnded()) return kelo::ProgramExitCode();
    return app.exec();
}

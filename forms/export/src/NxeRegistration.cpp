/*
 * Hands the print screen a callback that builds the export dialog on its owner and runs it
 * modally.
 */
#include "floodexport/NxeRegistration.h"

#include "floodexport/TNXE_info.h"

#include <dialogs/ModalForms.h>
#include <printing/TForm_GPrint.h>

namespace floodexport {

void RegisterNxeExport()
{
    printing::RegisterNxeExportForm([](QWidget *owner) {
        TNXE_info form(owner);
        dialogs::showModal(form);
    });
}

} // namespace floodexport
